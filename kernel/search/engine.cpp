#include <memory>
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

/// Depth-first exploration shared by both engines, with recomputation.
///
/// The path holds one entry per branching node above the current space: its
/// choice, the next alternative to explore and, on some entries, a clone of
/// the node's space taken before the choice was committed. A new entry stores
/// a clone when none of the c_d - 1 entries above it holds one (c_d = 0 and 1
/// both mean: a clone on every entry), so a space is never more than c_d - 1
/// commits away from a stored clone. To take up an open alternative the
/// engine clones the nearest stored clone at or above the entry, commits the
/// alternatives being explored on the entries in between and then the new
/// alternative. The last alternative of an entry that holds a clone takes
/// the clone over. An entry stays on the path once its last alternative is
/// taken: the spaces below it are recomputed through its choice.
///
/// Adaptive recomputation: a space rebuilt from a stored clone (by replaying
/// or by taking a clone over) stores a clone when it branches and none of the
/// a_d - 1 entries above it holds one: below a backtrack the copy distance is
/// a_d instead of c_d. Without it every alternative in the subtree of a
/// rebuilt space would replay the same path again; with it the subtree
/// replays from the new clone, and the entry's own next alternative takes the
/// clone over, so the clone costs no more than the one its recomputation
/// would have needed. Backtracking is where the search spends its time, so
/// this is where clones pay; memory stays bounded by the depth of the path.
/// A replay of at least a_d commits before the new alternative (and at least
/// two) also stores a clone halfway, propagated there, if an entry at or
/// below that point still has alternatives, so that the next alternatives
/// in that region replay half as far. a_d = 0 turns both off.
///
/// A clone on an entry without alternatives left serves only as the base for
/// the entries below it; it is dropped once another clone below makes it
/// useless (see keep), so a path holds at most one clone more than it has
/// entries with alternatives left (copying at every node holds one on each).
///
/// The stop object is asked before every node; a stopped engine keeps its
/// state, and next() continues where it stopped (stopped() is reset).
///
/// With bab set, every stored clone remembers how many solutions had been
/// found when it was stored or last constrained; a clone that is used after
/// a better solution was found is constrained by it first (constrain only
/// posts, so the commits replayed on top of it stay valid).
class Explorer : public Engine {
public:
  Explorer(Space* s, const Options& o, bool bab)
      : opt_(o), bab_(bab), cd_(o.c_d == 0 ? 1 : o.c_d), ad_(o.a_d) {
    cur_ = root(s, o);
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
    stopped_ = false;
    for (;;) {
      if (cur_ == nullptr && !backtrack()) return nullptr;
      if (opt_.stop != nullptr && opt_.stop->stop(stats_, opt_)) {
        stopped_ = true;
        return nullptr;
      }
      ++stats_.node;
      bool replayed = replayed_;
      replayed_ = false;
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
          bool store = needClone(cd_) || (replayed && needClone(ad_));
          const Choice* c = cur_->choice();
          path_.push_back(Node{nullptr, c, 1, c->alternatives(), mark_, 0});
          if (path_.size() > stats_.depth) stats_.depth = path_.size();
          if (store) keep(path_.size() - 1, cur_->clone());
          cur_->commit(*path_.back().choice, 0);
          break;
        }
      }
    }
  }

  Statistics statistics() const override { return stats_; }
  bool stopped() const override { return stopped_; }

private:
  struct Node {
    Space* space;          // clone of the node's space, or null
    const Choice* choice;
    unsigned int alt;      // next alternative; the one being explored is alt - 1
    unsigned int alts;     // alternatives of the choice (kept here: no pointer to follow)
    unsigned long mark;    // solutions found when the clone was stored or constrained
    std::size_t bytes;     // space memory of the clone as counted in pathBytes_
  };

  /// Whether a new entry at the end of the path must store a clone at copy
  /// distance dist: when none of the dist - 1 entries above it holds one.
  bool needClone(std::size_t dist) const {
    std::size_t n = path_.size();
    std::size_t lo = n >= dist ? n - dist + 1 : 0;
    for (std::size_t k = n; k-- > lo;)
      if (path_[k].space != nullptr) return false;
    return true;
  }

  /// Whether an entry with index in [from, to) has alternatives left.
  bool openBetween(std::size_t from, std::size_t to) const {
    for (std::size_t e = from; e < to; ++e)
      if (path_[e].alt < path_[e].alts) return true;
    return false;
  }

  /// Stores clone s on entry k, the lowest clone on the path from now on.
  /// The clone above it then serves only the entries between the two; it
  /// is dropped when none of them has alternatives left. So every clone but
  /// the lowest serves an open entry, and the path never holds more clones
  /// than open entries plus one.
  void keep(std::size_t k, Space* s) {
    Node& n = path_[k];
    n.space = s;
    n.mark = mark_;
    n.bytes = s->allocated();
    pathBytes_ += n.bytes;
    if (cd_ > 1) {
      // With a clone on every entry, clones sit on open entries only.
      std::size_t i = k;
      while (i > 0 && path_[i - 1].space == nullptr) --i;
      if (i > 0 && !openBetween(i - 1, k)) delete release(path_[i - 1]);
    }
    if (pathBytes_ > stats_.memory) stats_.memory = pathBytes_;
  }

  /// Removes entry n's clone from the memory count and returns it.
  Space* release(Node& n) {
    Space* s = n.space;
    n.space = nullptr;
    pathBytes_ -= n.bytes;
    n.bytes = 0;
    return s;
  }

  /// Takes the next open alternative from the path into cur_.
  bool backtrack() {
    while (!path_.empty()) {
      Node& n = path_.back();
      if (n.alt >= n.alts) {
        delete release(n);
        delete n.choice;
        path_.pop_back();
        continue;
      }
      std::size_t m = path_.size() - 1;
      unsigned int a = n.alt++;
      bool last = n.alt == n.alts;
      // Every open entry has a stored clone at most cd_ - 1 entries above.
      std::size_t j = m;
      while (path_[j].space == nullptr) --j;
      Node& b = path_[j];
      if (bab_ && b.mark != mark_) {
        b.space->constrain(*best_);
        b.mark = mark_;
        pathBytes_ -= b.bytes;
        b.bytes = b.space->allocated();
        pathBytes_ += b.bytes;
        if (pathBytes_ > stats_.memory) stats_.memory = pathBytes_;
      }
      std::unique_ptr<Space> s(j == m && last ? release(b) : b.space->clone());
      std::size_t d = m - j;
      replayed_ = ad_ != 0;
      std::size_t half = ad_ != 0 && d >= ad_ && d >= 2 ? j + d / 2 : j;
      if (half != j && !openBetween(half, m + 1)) half = j;
      for (std::size_t k = j; k < m; ++k) {
        if (k == half && k != j) {
          // Propagate first: a clone of the propagated space saves later
          // recomputations the propagation of the commits above it.
          (void)s->status(stats_);
          keep(k, s->clone());
        }
        s->commit(*path_[k].choice, path_[k].alt - 1);
      }
      s->commit(*path_[m].choice, a);
      cur_ = s.release();
      return true;
    }
    return false;
  }

  Options opt_;
  bool bab_;
  std::size_t cd_;     // copy distance, at least 1
  std::size_t ad_;     // adaptive distance, 0 for none
  Space* cur_ = nullptr;
  Space* best_ = nullptr;
  unsigned long mark_ = 0;
  std::vector<Node> path_;
  std::size_t pathBytes_ = 0;
  Statistics stats_;
  bool stopped_ = false;
  bool replayed_ = false;  // cur_ was rebuilt from a stored clone (with a_d)
};

}  // namespace

Space* root(Space* s, const Options& o) {
  if (!(o.precision >= 0.0)) throw Int::OutOfLimits("Search::Options::precision");
  Space* r = o.clone ? s->clone() : s;
  if (o.precision > 0.0) r->floatPrecision(o.precision);
  return r;
}

Engine* dfsengine(Space* s, const Options& o) { return new Explorer(s, o, false); }
Engine* babengine(Space* s, const Options& o) { return new Explorer(s, o, true); }

}  // namespace Tarvane::Search
