#include <vector>

#include "kernel/search/search.h"

namespace Tarvane::Search {

const Options Options::def;

Statistics& Statistics::operator+=(const Statistics& s) noexcept {
  propagate += s.propagate;
  fail += s.fail;
  node += s.node;
  if (s.depth > depth) depth = s.depth;
  restart += s.restart;
  nogood += s.nogood;
  if (s.memory > memory) memory = s.memory;
  return *this;
}

Stop* Stop::node(unsigned long int l) { return new NodeStop(l); }
Stop* Stop::fail(unsigned long int l) { return new FailStop(l); }
Stop* Stop::time(unsigned long int ms) { return new TimeStop(ms); }

bool TimeStop::stop(const Statistics&, const Options&) {
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() > static_cast<long long>(ms_);
}

namespace {

/// Depth-first exploration shared by both engines; with bab set, every
/// space taken up again is constrained by the best solution found since the
/// space was stored.
class Explorer : public Engine {
public:
  Explorer(Space* s, const Options& o, bool bab) : opt_(o), bab_(bab) {
    cur_ = o.clone ? s->clone() : s;
  }
  ~Explorer() override {
    delete cur_;
    for (Node& n : path_) {
      delete n.space;
      delete n.choice;
    }
    delete best_;
  }

  Space* next() override {
    for (;;) {
      if (cur_ == nullptr && !backtrack()) return nullptr;
      if (opt_.stop != nullptr && opt_.stop->stop(stats_, opt_)) {
        stopped_ = true;
        return nullptr;
      }
      ++stats_.node;
      switch (cur_->status(stats_)) {
        case SS_FAILED:
          ++stats_.fail;
          delete cur_;
          cur_ = nullptr;
          break;
        case SS_SOLVED: {
          Space* s = cur_;
          cur_ = nullptr;
          if (bab_) {
            delete best_;
            best_ = s->clone();
            ++mark_;
          }
          return s;
        }
        case SS_BRANCH: {
          const Choice* c = cur_->choice();
          Space* rest = cur_->clone();
          std::size_t bytes = rest->allocated();
          path_.push_back(Node{rest, c, 1, mark_, bytes});
          if (path_.size() > stats_.depth) stats_.depth = path_.size();
          pathBytes_ += bytes;
          if (pathBytes_ > stats_.memory) stats_.memory = pathBytes_;
          cur_->commit(*c, 0);
          break;
        }
      }
    }
  }

  Statistics statistics() const override { return stats_; }
  bool stopped() const override { return stopped_; }

private:
  struct Node {
    Space* space;          // clone for the alternatives still open
    const Choice* choice;
    unsigned int alt;      // next alternative
    unsigned long mark;    // solutions found when the clone was taken
    std::size_t bytes;     // space memory of the clone when stored
  };

  /// Takes the next open alternative from the path into cur_.
  bool backtrack() {
    while (!path_.empty()) {
      Node& n = path_.back();
      if (n.alt >= n.choice->alternatives()) {
        pathBytes_ -= n.bytes;
        delete n.space;
        delete n.choice;
        path_.pop_back();
        continue;
      }
      unsigned int a = n.alt++;
      bool last = n.alt == n.choice->alternatives();
      Space* s = last ? n.space : n.space->clone();
      if (bab_ && n.mark != mark_) {
        s->constrain(*best_);
        if (!last) {
          // Later alternatives start from this node's space as well.
          n.space->constrain(*best_);
          n.mark = mark_;
        }
      }
      s->commit(*n.choice, a);
      if (last) {
        pathBytes_ -= n.bytes;
        delete n.choice;
        path_.pop_back();
      }
      cur_ = s;
      return true;
    }
    return false;
  }

  Options opt_;
  bool bab_;
  Space* cur_ = nullptr;
  Space* best_ = nullptr;
  unsigned long mark_ = 0;
  std::vector<Node> path_;
  std::size_t pathBytes_ = 0;
  Statistics stats_;
  bool stopped_ = false;
};

}  // namespace

Engine* dfsengine(Space* s, const Options& o) { return new Explorer(s, o, false); }
Engine* babengine(Space* s, const Options& o) { return new Explorer(s, o, true); }

}  // namespace Tarvane::Search
