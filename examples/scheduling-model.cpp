/*
 * This file reads job-shop and project instances through reader specs into plain data, then builds
 * a ScheduleSpace that holds start times and a makespan. run minimises that makespan by branch and
 * bound. For a job shop, each job's operations are chained in order and each machine gets a unary
 * resource. A PairOrder brancher first orders the pairs of operations that share a machine;
 * set-times branching on the starts follows, and then the makespan is set to its minimum. For a
 * project, serial schedules by priority rules give a first makespan, which caps the horizon.
 * Cumulative resources and the same branching follow. run takes ownership of the root space it is
 * given.
 */
#include "examples/scheduling-model.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "instance/instance.h"
#include "kernel/kernel.h"

namespace Tarvane::Examples {

namespace {

std::vector<int> to_vector(const IntArgs& a) { return std::vector<int>(a.begin(), a.end()); }

// Reads at most the first 4096 bytes. gcount trims the string to what was actually read, so a
// short file or a missing one gives a shorter or empty string.
std::string file_text_head(const std::string& path) {
  std::ifstream in(path);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// Only '/' counts as a separator: "data/ft06.txt" gives "ft06.txt".
std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

JobShopData read_jobshop(const std::string& specDir, const std::string& path, std::string format,
                         const std::string& instance) {
  // Taillard files are recognised by the text "Nb of jobs" in their first 4 KiB. Otherwise, naming
  // an instance implies a collection file.
  if (format.empty()) {
    const std::string head = file_text_head(path);
    if (head.find("Nb of jobs") != std::string::npos)
      format = "taillard";
    else if (!instance.empty())
      format = "collection";
    else
      format = "jobshop";
  }
  JobShopData d;
  // The instance name, when given, names the result; otherwise the file name does.
  d.name = instance.empty() ? base_name(path) : instance;
  Instance::Params params;
  if (!instance.empty()) params.set("instance=" + instance);
  if (format == "jobshop" || format == "collection") {
    const Instance::Spec spec =
        Instance::Spec::load(specDir + (format == "jobshop" ? "/jobshop.spec" : "/jobshop-collection.spec"));
    const Instance::Data data = spec.read(path, params);
    d.jobs = static_cast<int>(data.integer("jobs"));
    d.machines = static_cast<int>(data.integer("machines"));
    for (int j = 0; j < d.jobs; ++j) {
      // Rows are indexed by job. Row k holds operation k's machine and duration, in processing
      // order.
      d.machine.push_back(to_vector(data.ints("machine", IntArgs({j}))));
      d.duration.push_back(to_vector(data.ints("duration", IntArgs({j}))));
    }
  } else if (format == "taillard") {
    const Instance::Spec spec = Instance::Spec::load(specDir + "/taillard-jobshop.spec");
    const Instance::Data data = spec.read(path, params);
    d.jobs = static_cast<int>(data.integer("jobs"));
    d.machines = static_cast<int>(data.integer("machines"));
    for (int j = 0; j < d.jobs; ++j) {
      std::vector<int> m = to_vector(data.ints("order", IntArgs({j})));
      // solve_jobshop indexes its per-machine lists with these numbers, so they must lie in 0 ..
      // machines - 1.
      for (int& x : m) --x;  // machines are numbered from 1 there
      d.machine.push_back(m);
      d.duration.push_back(to_vector(data.ints("times", IntArgs({j}))));
    }
  } else {
    throw std::runtime_error("unknown job-shop format '" + format + "'");
  }
  return d;
}

ProjectData read_project(const std::string& specDir, const std::string& path) {
  // Only a file name ending in ".sm" selects the PSPLIB spec; every other name is read as
  // Patterson.
  const bool sm = path.size() >= 3 && path.compare(path.size() - 3, 3, ".sm") == 0;
  const Instance::Spec spec = Instance::Spec::load(specDir + (sm ? "/psplib-sm.spec" : "/patterson.spec"));
  const Instance::Data data = spec.read(path);
  ProjectData d;
  d.name = base_name(path);
  const int n = static_cast<int>(data.integer("jobs"));
  const int renewable = static_cast<int>(sm ? data.integer("renewable") : data.integer("resources"));
  d.duration = to_vector(data.ints("duration"));
  const std::vector<int> cap = to_vector(data.ints("capacity"));
  // Keeps only the first renewable capacities. This requires the capacity list to hold at least
  // that many entries.
  d.capacity.assign(cap.begin(), cap.begin() + renewable);
  for (int i = 0; i < n; ++i) {
    std::vector<int> r = to_vector(data.ints("requests", IntArgs({i})));
    // Trims each request row to the renewable resources. A shorter row is padded with zero
    // requests.
    r.resize(static_cast<std::size_t>(renewable));
    d.request.push_back(r);
    std::vector<int> s = to_vector(data.ints("successors", IntArgs({i})));
    // Successor numbers in the file start at 1. Here they become indices from 0 into the activity
    // lists.
    for (int& x : s) --x;
    d.successors.push_back(s);
  }
  return d;
}

namespace {

/// Orders the pairs of tasks that share a unary resource: the open pair with
/// the least slack in its better order is branched on, that order first.
/// Slack of "a before b": lct_b - est_a - p_a - p_b. A pair is open until
/// it was branched on or one order is entailed by the start bounds.
class PairOrder : public Brancher {
public:
  struct Pair {
    int a, b;
    bool done;  ///< ordered by a branching decision
  };
  // Copies one duration per view, indexed like s, and the pair list into space memory. p must have
  // at least s.size() entries.
  PairOrder(Home home, ViewArray<Int::IntView>& s, const std::vector<int>& p, const std::vector<Pair>& pairs)
      : Brancher(home), s_(s), n_(static_cast<int>(pairs.size())) {
    p_ = home.space().alloc<int>(s_.size());
    std::copy(p.begin(), p.end(), p_);
    pair_ = home.space().alloc<Pair>(n_);
    std::copy(pairs.begin(), pairs.end(), pair_);
  }
  PairOrder(Space& home, PairOrder& b) : Brancher(home, b), n_(b.n_) {
    // Durations and pairs live in space memory, so every copy has its own.
    s_.update(home, b.s_);
    p_ = home.alloc<int>(s_.size());
    std::copy(b.p_, b.p_ + s_.size(), p_);
    pair_ = home.alloc<Pair>(n_);
    std::copy(b.pair_, b.pair_ + n_, pair_);
  }
  Actor* copy(Space& home) override { return new (home) PairOrder(home, *this); }

  // A pair stops being open once a decision marked it done, or once either order is forced by the
  // bounds. Example: a in [0, 2] with p_a 3, and b.min() 5. Then 2 + 3 <= 5 means a before b is
  // entailed.
  bool open(const Pair& q) const {
    const Int::IntView a = s_[q.a], b = s_[q.b];
    return !q.done && !(a.max() + p_[q.a] <= b.min() || b.max() + p_[q.b] <= a.min());
  }
  // The scan over all pairs is linear. It returns false only when no pair is left open, which
  // passes control to the next brancher.
  bool status(const Space&) const override {
    for (int k = 0; k < n_; ++k)
      if (open(pair_[k])) return true;
    return false;
  }
  // Called only after status found an open pair, so best ends up at least 0. Example: est_a 0, p_a
  // 3, b.max() 6, p_b 4. Then "a before b" has slack 6 + 4 - 0 - 3 - 4 = 3. The pair whose smaller
  // slack is least wins, and its order with the larger slack becomes the first alternative.
  const Choice* choice(Space&) override {
    int best = -1;
    long long bestSlack = 0;
    bool bestFirst = true;
    for (int k = 0; k < n_; ++k) {
      const Pair& q = pair_[k];
      if (!open(q)) continue;
      const Int::IntView a = s_[q.a], b = s_[q.b];
      const long long pa = p_[q.a], pb = p_[q.b];
      const long long ab = static_cast<long long>(b.max()) + pb - a.min() - pa - pb;
      const long long ba = static_cast<long long>(a.max()) + pa - b.min() - pa - pb;
      const long long slack = std::min(ab, ba);
      if (best < 0 || slack < bestSlack) {
        best = k;
        bestSlack = slack;
        // val 0 means "a first" and val 1 means "b first". The choice records which order commit
        // tries in alternative 0.
        bestFirst = ab >= ba;
      }
    }
    return new PosValChoice(*this, best, bestFirst ? 0 : 1);
  }
  const Choice* choice(const Space&, Archive& e) override {
    unsigned int alt, pos, val;
    e >> alt >> pos >> val;
    // Rebuilds the choice from an archive. The alternative count is read and not used.
    return new PosValChoice(*this, static_cast<int>(pos), static_cast<int>(val));
  }
  ExecStatus commit(Space& home, const Choice& c, unsigned int alt) override {
    const PosValChoice& pvc = static_cast<const PosValChoice&>(c);
    Pair& q = pair_[pvc.pos()];
    q.done = true;
    // Alternative 0 applies the recorded order and alternative 1 the reverse. For example, val 1
    // with alt 1 gives a first.
    const bool aFirst = (pvc.val() == 0) == (alt == 0);
    const int x = aFirst ? q.a : q.b, y = aFirst ? q.b : q.a;
    // x + p_x <= y on bounds; the unary propagator keeps it from then on,
    // since the pair's order is then entailed by the bounds or it fails.
    if (me_failed(s_[y].gq(home, static_cast<long long>(s_[x].min()) + p_[x]))) return ES_FAILED;
    // Tightening both bounds at once lets the decision prune right away, before the linear
    // constraint below propagates.
    if (me_failed(s_[x].lq(home, static_cast<long long>(s_[y].max()) - p_[x]))) return ES_FAILED;
    // This posts x - y <= -p_x in the space itself, so the order also holds in every space cloned
    // from it.
    linear(home, IntArgs({1, -1}), IntVarArgs({IntVar(s_[x].varimp()), IntVar(s_[y].varimp())}), IRT_LQ, -p_[x]);
    // Posting may fail the space, so the space's status is returned rather than assuming success.
    return home.failed() ? ES_FAILED : ES_OK;
  }

private:
  ViewArray<Int::IntView> s_;
  // Durations are indexed like s_.
  int* p_;
  // The done flags live in each space's own copy, so a branching decision marks a pair only in the
  // subtree below it.
  Pair* pair_;
  int n_;
};

/// Starts of all tasks, the makespan, and branch and bound on the makespan.
class ScheduleSpace : public Space {
public:
  IntVarArray start;
  IntVar makespan;

  // Every start and the makespan lie in [0, horizon].
  ScheduleSpace(int tasks, int horizon) : start(*this, tasks, 0, horizon), makespan(*this, 0, horizon) {}
  ScheduleSpace(ScheduleSpace& s) : Space(s) {
    start.update(*this, s.start);
    makespan.update(*this, s.makespan);
  }
  Space* copy() override { return new ScheduleSpace(*this); }
  // Uses IRT_LE, so each later solution must have a strictly smaller makespan than the best so
  // far.
  void constrain(const Space& best) override {
    rel(*this, makespan, IRT_LE, static_cast<const ScheduleSpace&>(best).makespan.val());
  }
  /// x + d <= y.
  void before(IntVar x, int d, IntVar y) { linear(*this, IntArgs({1, -1}), IntVarArgs({x, y}), IRT_LQ, -d); }
};

// Takes ownership of root: it is deleted once the engine exists. A time limit of 0 means no limit.
ScheduleResult run(ScheduleSpace* root, unsigned long timeLimitMs, const std::function<void(int)>& onSolution) {
  const auto t0 = std::chrono::steady_clock::now();
  Search::Options o;
  o.c_d = 1;
  // Declared before the engine, so it is destroyed after the engine that uses it.
  std::unique_ptr<Search::Stop> stop;
  if (timeLimitMs > 0) {
    stop.reset(Search::Stop::time(timeLimitMs));
    o.stop = stop.get();
  }
  ScheduleResult r;
  // status() propagates the root. The makespan's lower bound after propagation is reported, unless
  // the root already fails.
  if (root->status() != SS_FAILED) r.lowerBound = root->makespan.min();
  std::unique_ptr<Search::Engine> e(Search::babengine(root, o));
  delete root;
  // Each solution improves on the last one, so r.makespan ends as the best found.
  while (Space* s = e->next()) {
    r.makespan = static_cast<ScheduleSpace*>(s)->makespan.val();
    if (onSolution) onSolution(r.makespan);
    delete s;
  }
  const Search::Statistics st = e->statistics();
  // True when the search ran to the end: the last makespan is optimal, or no schedule exists.
  r.optimal = !e->stopped();
  r.nodes = st.node;
  r.failures = st.fail;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return r;
}

}  // namespace

ScheduleResult solve_jobshop(const JobShopData& d, unsigned long timeLimitMs,
                             const std::function<void(int)>& onSolution) {
  // Running every operation one after another fits in the sum of all durations, so that sum serves
  // as the horizon. It is capped at the largest integer-variable value.
  long long horizon = 0;
  for (const auto& job : d.duration)
    for (int p : job) horizon += p;
  // Each job must have exactly machines operations. Task j, operation k is start[j * ops + k];
  // with 3 machines, job 2, operation 1 is task 7.
  const int ops = d.machines;
  auto* s = new ScheduleSpace(d.jobs * ops, static_cast<int>(std::min<long long>(horizon, Int::Limits::max)));
  std::vector<IntVarArgs> onMachine(static_cast<std::size_t>(d.machines));
  std::vector<IntArgs> durOnMachine(static_cast<std::size_t>(d.machines));
  for (int j = 0; j < d.jobs; ++j)
    for (int k = 0; k < ops; ++k) {
      IntVar x = s->start[j * ops + k];
      const int p = d.duration[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
      if (k + 1 < ops)
        s->before(x, p, s->start[j * ops + k + 1]);
      else
        s->before(x, p, s->makespan);
      const auto m = static_cast<std::size_t>(d.machine[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
      onMachine[m] << x;
      durOnMachine[m] << p;
    }
  for (int m = 0; m < d.machines; ++m)
    unary(*s, onMachine[static_cast<std::size_t>(m)], durOnMachine[static_cast<std::size_t>(m)], IPL_DOM);
  {
    std::vector<int> p;
    std::vector<PairOrder::Pair> pairs;
    for (int j = 0; j < d.jobs; ++j)
      for (int k = 0; k < ops; ++k) p.push_back(d.duration[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]);
    // Only pairs from different jobs are added, because the chain already orders operations of the
    // same job.
    for (int a = 0; a < d.jobs * ops; ++a)
      for (int b = a + 1; b < d.jobs * ops; ++b)
        if (a / ops != b / ops &&
            d.machine[static_cast<std::size_t>(a / ops)][static_cast<std::size_t>(a % ops)] ==
                d.machine[static_cast<std::size_t>(b / ops)][static_cast<std::size_t>(b % ops)])
          pairs.push_back({a, b, false});
    // The views are in the same task order as p, which PairOrder depends on.
    ViewArray<Int::IntView> v(*s, IntVarArgs(s->start));
    (void)new (*s) PairOrder(*s, v, p, pairs);
  }
  // Branchers run in the order they were posted. PairOrder goes first, then set-times on the
  // starts, then the makespan.
  branch_set_times(*s, IntVarArgs(s->start));
  branch(*s, s->makespan, INT_VAL_MIN());
  return run(s, timeLimitMs, onSolution);
}

namespace {

/// Makespan of a serial schedule: activities in order of priority among those
/// whose predecessors are placed, each at the first time from its
/// precedence-feasible start where every resource has room for its whole
/// duration. -1 when some activity never fits.
int serial_schedule(const ProjectData& d, const std::vector<long long>& priority, long long horizon) {
  const std::size_t n = d.duration.size();
  // preds counts the predecessors not yet placed, and start is -1 until an activity is placed.
  std::vector<int> preds(n, 0), start(n, -1);
  std::vector<long long> ready(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (int j : d.successors[i]) ++preds[static_cast<std::size_t>(j)];
  // free[r][t] is the capacity of resource r left at time t, for t from 0 through horizon.
  std::vector<std::vector<int>> free(d.capacity.size(), std::vector<int>(static_cast<std::size_t>(horizon) + 1));
  for (std::size_t r = 0; r < d.capacity.size(); ++r) std::fill(free[r].begin(), free[r].end(), d.capacity[r]);
  int makespan = 0;
  for (std::size_t placed = 0; placed < n; ++placed) {
    std::size_t a = n;
    for (std::size_t i = 0; i < n; ++i)
      if (start[i] < 0 && preds[i] == 0 && (a == n || priority[i] < priority[a])) a = i;
    if (a == n) return -1;  // a precedence cycle
    const int p = d.duration[a];
    long long t = ready[a];
    // Tries start times one by one. Example: p 2, ready 1, request 1, free 1, 0, 0, 1, 1 from time
    // 1. Times 1 and 2 fail, and 3 fits.
    for (;; ++t) {
      if (t + p > horizon) return -1;
      bool fits = true;
      for (std::size_t r = 0; r < d.capacity.size() && fits; ++r)
        for (long long x = t; x < t + p && fits; ++x) fits = free[r][static_cast<std::size_t>(x)] >= d.request[a][r];
      if (fits) break;
    }
    start[a] = static_cast<int>(t);
    for (std::size_t r = 0; r < d.capacity.size(); ++r)
      for (long long x = t; x < t + p; ++x) free[r][static_cast<std::size_t>(x)] -= d.request[a][r];
    makespan = std::max(makespan, static_cast<int>(t + p));
    for (int j : d.successors[a]) {
      --preds[static_cast<std::size_t>(j)];
      // A successor may not start before this activity ends.
      ready[static_cast<std::size_t>(j)] = std::max(ready[static_cast<std::size_t>(j)], t + p);
    }
  }
  return makespan;
}

/// A first upper bound for branch and bound: serial schedules by latest
/// finish time (from the precedences alone), then with random disturbances
/// of that priority, for a small share of the time limit or until 5,000
/// schedules in a row bring no gain. -1 when none fits.
int priority_rule_bound(const ProjectData& d, long long horizon, unsigned long budgetMs) {
  const std::size_t n = d.duration.size();
  // Very long horizons are skipped, since serial_schedule keeps one entry per time unit and
  // resource.
  if (n == 0 || horizon > 1000000) return -1;
  // Latest finish times by a backward pass over the precedences.
  std::vector<long long> lft(n, horizon);
  // Each round relaxes lft_i to the minimum of lft_j - p_j over i's successors. The loop stops
  // early once a round changes nothing, and it runs at most n rounds.
  for (std::size_t round = 0; round < n; ++round) {
    bool moved = false;
    for (std::size_t i = 0; i < n; ++i)
      for (int j : d.successors[i]) {
        const long long v = lft[static_cast<std::size_t>(j)] - d.duration[static_cast<std::size_t>(j)];
        if (v < lft[i]) {
          lft[i] = v;
          moved = true;
        }
      }
    if (!moved) break;
  }
  int best = serial_schedule(d, lft, horizon);
  // The fixed seed makes the random priorities, and so the bound, the same on every run.
  std::mt19937 g(1);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<long long> pr(n);
  unsigned lastGain = 0;
  // Unsigned subtraction counts the iterations since the last gain.
  for (unsigned iter = 0; iter - lastGain < 5000; ++iter) {
    // The clock is read only every 16 iterations.
    if ((iter & 15) == 0 &&
        std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(static_cast<long long>(budgetMs)))
      break;
    // The spread cycles through eight sizes. With horizon 1000 and iter % 8 == 3, it is 1 + 3 * 5
    // = 16. The noise then lies below 256, so two activities can swap only when their latest
    // finish times differ by less than 16.
    const long long spread = 1 + static_cast<long long>(iter % 8) * std::max<long long>(1, horizon / 200);
    for (std::size_t i = 0; i < n; ++i) pr[i] = lft[i] * 16 + static_cast<long long>(g() % (16 * spread));
    const int m = serial_schedule(d, pr, horizon);
    if (m >= 0 && (best < 0 || m < best)) {
      best = m;
      lastGain = iter;
    }
  }
  return best;
}

}  // namespace

ScheduleResult solve_project(const ProjectData& d, unsigned long timeLimitMs,
                             const std::function<void(int)>& onSolution) {
  const auto t0 = std::chrono::steady_clock::now();
  const int n = static_cast<int>(d.duration.size());
  long long horizon = 0;
  for (int p : d.duration) horizon += p;
  // A schedule by priority rules bounds the horizon; branch and bound then
  // looks only for better ones.
  const unsigned long budget = timeLimitMs == 0 ? 200 : std::min<unsigned long>(timeLimitMs / 20, 3000);
  const int heuristic = priority_rule_bound(d, horizon, budget);
  if (heuristic >= 0) {
    // All starts and the makespan must now fit within the heuristic's makespan.
    horizon = heuristic;
    if (onSolution) onSolution(heuristic);
  }
  auto* s = new ScheduleSpace(n, static_cast<int>(std::min<long long>(horizon, Int::Limits::max)));
  // IRT_LE is strict, so branch and bound looks only for schedules shorter than the heuristic.
  if (heuristic >= 0) rel(*s, s->makespan, IRT_LE, heuristic);
  for (int i = 0; i < n; ++i) {
    const int p = d.duration[static_cast<std::size_t>(i)];
    for (int j : d.successors[static_cast<std::size_t>(i)]) s->before(s->start[i], p, s->start[j]);
    s->before(s->start[i], p, s->makespan);
  }
  for (std::size_t r = 0; r < d.capacity.size(); ++r) {
    IntVarArgs x;
    IntArgs p, h;
    for (int i = 0; i < n; ++i) {
      const int q = d.request[static_cast<std::size_t>(i)][r];
      // Activities that request nothing from this resource, or last zero time, are left out of its
      // cumulative constraint.
      if (q > 0 && d.duration[static_cast<std::size_t>(i)] > 0) {
        x << s->start[i];
        p << d.duration[static_cast<std::size_t>(i)];
        h << q;
      }
    }
    if (x.size() > 0) cumulative(*s, d.capacity[r], x, p, h, IPL_DOM);
  }
  branch_set_times(*s, IntVarArgs(s->start));
  branch(*s, s->makespan, INT_VAL_MIN());
  const unsigned long used = static_cast<unsigned long>(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  // The time spent on the heuristic is taken from the limit. At least 1 ms is left, since 0 would
  // mean no limit to run.
  ScheduleResult r =
      run(s, timeLimitMs == 0 ? 0 : (used < timeLimitMs ? std::max(1UL, timeLimitMs - used) : 1UL), onSolution);
  if (r.makespan < 0) r.makespan = heuristic;  // none better: the rule's schedule is the best
  if (heuristic >= 0 && r.lowerBound < 0) r.lowerBound = heuristic;  // nothing below it exists
  // run timed only the search, so the heuristic's time is added here.
  r.ms += static_cast<double>(used);
  return r;
}

}  // namespace Tarvane::Examples
