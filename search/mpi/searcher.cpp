// The search thread of a rank: the breadth-first split and the subproblem
// searches.
#include "search/mpi/searcher.h"

#include <exception>

#include "search/par/parallel.h"

namespace Tarvane::Search::Mpi {

namespace {

using Engine = Par::WorkStealingEngine<PathTree>;

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

Statistics convert(const Par::WorkStatistics& w) {
  Statistics s;
  s.propagate = static_cast<unsigned long int>(w.propagate);
  s.node = static_cast<unsigned long int>(w.node);
  s.fail = static_cast<unsigned long int>(w.fail);
  s.depth = static_cast<unsigned long int>(w.depth);
  return s;
}

}  // namespace

Searcher::Searcher(std::unique_ptr<Space> root, Mode mode, const Search::Options& o, Bound* bound)
    : root_(std::move(root)), mode_(mode), opt_(o), bound_(bound) {}

Searcher::~Searcher() {
  halt();
  join();
}

void Searcher::start(std::size_t target) {
  thread_ = std::thread([this, target] { run(target); });
}

void Searcher::give(std::uint64_t id, Path p) {
  std::lock_guard<std::mutex> lock(m_);
  queue_.emplace_back(id, std::move(p));
  work_.notify_one();
}

void Searcher::finish() {
  std::lock_guard<std::mutex> lock(m_);
  finishing_ = true;
  work_.notify_one();
}

void Searcher::halt() {
  std::lock_guard<std::mutex> lock(m_);
  halted_.store(true, std::memory_order_release);
  work_.notify_one();
}

void Searcher::join() {
  if (thread_.joinable()) thread_.join();
}

std::vector<Event> Searcher::take() {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<Event> e;
  e.swap(out_);
  return e;
}

void Searcher::wait(std::chrono::microseconds d) {
  std::unique_lock<std::mutex> lock(m_);
  if (out_.empty()) events_.wait_for(lock, d);
}

std::vector<Path> Searcher::donate(std::size_t n) {
  std::vector<Path> r;
  std::lock_guard<std::mutex> lock(engineMutex_);
  if (engine_ == nullptr) return r;
  for (PathNode* x : engine_->donate(n)) {
    r.push_back(std::move(x->path));
    PathTree::dispose(x);
  }
  return r;
}

void Searcher::post(Event e) {
  std::lock_guard<std::mutex> lock(m_);
  out_.push_back(std::move(e));
  events_.notify_one();
}

bool Searcher::stopTest(const Statistics& current) {
  if (halted_.load(std::memory_order_acquire)) return true;
  if (opt_.stop == nullptr) return false;
  Statistics s = done_;
  s += current;
  if (!opt_.stop->stop(s, opt_)) return false;
  userStopped_.store(true, std::memory_order_release);
  return true;
}

void Searcher::run(std::size_t target) {
  try {
    if (target > 0) split(target);
    for (;;) {
      std::pair<std::uint64_t, Path> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        work_.wait(lock, [this] { return halted_.load() || finishing_ || !queue_.empty(); });
        if (halted_.load() || userStopped_.load()) break;
        if (queue_.empty()) break;  // finishing
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      search(job.first, job.second);
      if (userStopped_.load()) {
        post(Event{Event::Kind::Stopped, {}, 0, 0, {}, {}});
        break;
      }
    }
  } catch (const std::exception& e) {
    post(Event{Event::Kind::Error, {}, 0, 0, {}, e.what()});
  } catch (...) {
    post(Event{Event::Kind::Error, {}, 0, 0, {}, "unknown exception in the search"});
  }
  figures_.node = done_.node;
  figures_.fail = done_.fail;
  figures_.propagate = done_.propagate;
  figures_.depth = done_.depth;
}

bool Searcher::solution(PathNode& n) {
  ++figures_.solutions;
  switch (mode_) {
    case Mode::Count:
      return true;
    case Mode::Enumerate:
      post(Event{Event::Kind::Solution, n.path, 0, 0, {}, {}});
      return true;
    case Mode::Best: {
      std::shared_ptr<const Space> s(n.space);
      n.space = nullptr;
      if (!bound_->offer(s)) {
        --figures_.solutions;
        return false;
      }
      post(Event{Event::Kind::Solution, n.path, 0, 0, {}, {}});
      return true;
    }
  }
  return false;
}

void Searcher::split(std::size_t target) {
  auto began = std::chrono::steady_clock::now();
  // Nodes wait in the frontier unpropagated, as the engines keep them; the
  // split stops when the frontier is wide enough, when the whole tree was
  // searched, or when it has explored far more nodes than it aims at
  // pieces (a tree that stays narrow is better searched in parallel).
  const std::size_t budget = 64 * target + 1024;
  const bool record = true;
  std::deque<std::unique_ptr<PathNode, void (*)(PathNode*)>> frontier;
  auto own = [](PathNode* n) { return std::unique_ptr<PathNode, void (*)(PathNode*)>(n, PathTree::dispose); };
  frontier.push_back(own(new PathNode{root_->clone(), {}, mode_ == Mode::Best ? bound_ : nullptr, 0, record}));
  std::uint64_t solutions = 0;
  Statistics st;
  while (!frontier.empty() && frontier.size() < target && st.node < budget) {
    if (halted_.load() || stopTest(st)) break;
    auto n = std::move(frontier.front());
    frontier.pop_front();
    unsigned long long props = 0;
    Par::NodeStatus status = PathTree::status(*n, props);
    st.propagate += props;
    ++st.node;
    std::size_t depth = path_depth(n->path) + 1;
    if (depth > st.depth) st.depth = depth;
    if (status == Par::NodeStatus::Failed) {
      ++st.fail;
    } else if (status == Par::NodeStatus::Solved) {
      if (solution(*n)) ++solutions;
    } else {
      std::unique_ptr<const PathChoice, void (*)(const PathChoice*)> c(PathTree::choice(*n), PathTree::dispose);
      unsigned int alts = PathTree::alternatives(*c);
      for (unsigned int a = 1; a < alts; ++a) {
        auto x = own(PathTree::clone(*n));
        PathTree::commit(*x, *c, a);
        frontier.push_back(std::move(x));
      }
      PathTree::commit(*n, *c, 0);
      // Siblings keep their order. The frontier holds what is left of one
      // level before the next, so the shallower, larger pieces come first
      // and are handed out first.
      frontier.insert(frontier.end() - (alts - 1), std::move(n));
    }
  }
  done_ += st;
  figures_.busy += seconds_since(began);
  // A stopped split reports the stop first: the root must never see an
  // empty split alone, which would mean that the split searched the whole tree.
  if (userStopped_.load()) post(Event{Event::Kind::Stopped, {}, 0, 0, {}, {}});
  Event e{Event::Kind::Split, {}, 0, solutions, {}, {}};
  if (!halted_.load() && !userStopped_.load())
    for (auto& n : frontier) e.pieces.push_back(std::move(n->path));
  post(std::move(e));
}

void Searcher::search(std::uint64_t id, const Path& p) {
  auto began = std::chrono::steady_clock::now();
  const std::size_t base = path_depth(p);
  std::unique_ptr<Space> s(root_->clone());
  replay(*s, p);
  // Paths are recorded in every mode: open nodes may be donated.
  auto* n = new PathNode{s.release(), p, mode_ == Mode::Best ? bound_ : nullptr, 0, true};
  std::uint64_t solutions = 0;
  Statistics st;
  {
    Engine e(n, Par::threads(opt_), opt_.workers, mode_ == Mode::Best,
             [this](const Par::WorkStatistics& w) { return stopTest(convert(w)); });
    // Published for donate, and withdrawn before the engine goes, however
    // this block is left.
    struct Publish {
      Searcher& s;
      Publish(Searcher& self, Engine& e) : s(self) {
        std::lock_guard<std::mutex> lock(s.engineMutex_);
        s.engine_ = &e;
      }
      ~Publish() {
        std::lock_guard<std::mutex> lock(s.engineMutex_);
        s.engine_ = nullptr;
      }
    } publish(*this, e);
    while (PathNode* x = e.next()) {
      if (solution(*x)) ++solutions;
      PathTree::dispose(x);
    }
    st = convert(e.statistics());
    if (st.depth > 0) st.depth += base;
    if (e.stopped()) id = ~std::uint64_t(0);
  }
  done_ += st;
  figures_.busy += seconds_since(began);
  if (id == ~std::uint64_t(0)) return;  // stopped: the subproblem is not done
  ++figures_.subproblems;
  post(Event{Event::Kind::Done, {}, id, solutions, {}, {}});
}

}  // namespace Tarvane::Search::Mpi
