// The root's loop: split, hand out, collect, decide the end.
//
// Every rank (the root's own search thread included) holds at most two
// subproblems at a time, the one it searches and the next, so it never waits
// for a message between two of them, while the rest stay in the pool for
// whoever finishes first. Pieces of a split differ wildly in size (with
// binary choices the rightmost holds most of the tree), so once the pool is
// empty and a rank has nothing left, the root asks the rank that has been on
// its current piece the longest to hand back open nodes near the root of
// that piece (Share), one request per idle rank; they join the pool as new
// pieces. The run is exhausted
// once the split is done, the pool is empty and every rank reported all its
// subproblems done.
#include <algorithm>
#include <deque>
#include <set>
#include <sstream>

#include "search/mpi/loops.h"

namespace Tarvane::Search::Mpi {

namespace {

constexpr std::size_t kHeld = 2;  // subproblems a rank holds at once

class Root {
public:
  Root(Transport& t, Space& model, const Options& o, const Delivery& d)
      : t_(t),
        o_(o),
        d_(d),
        size_(t.size()),
        model_(model.clone()),
        searcher_(std::unique_ptr<Space>(model.clone()), d.mode, o.search, d.mode == Mode::Best ? &bound_ : nullptr),
        held_(static_cast<std::size_t>(size_)),
        heard_(static_cast<std::size_t>(size_), Clock::now()),
        told_(static_cast<std::size_t>(size_), Clock::now()),
        since_(static_cast<std::size_t>(size_), Clock::now()),
        dry_(static_cast<std::size_t>(size_), Clock::now()),
        figures_(static_cast<std::size_t>(size_)) {}

  Result run() {
    const Clock::Time began = Clock::now();
    const double beat = Clock::beat(o_.silence);
    searcher_.start(std::max<std::size_t>(1, static_cast<std::size_t>(o_.subproblems) * static_cast<std::size_t>(size_)));
    while (!over_) {
      while (!over_) {
        std::optional<Message> m = t_.receive();
        if (!m) break;
        heard_[static_cast<std::size_t>(m->from)] = Clock::now();
        handle(*m);
      }
      if (!over_) events();
      if (!over_) share();
      if (!over_) dispatch();
      if (!over_ && split_ && pool_.empty() && idle()) end(Reason::Exhausted);
      if (!over_ && o_.time > 0 && Clock::since(began) * 1000.0 >= static_cast<double>(o_.time)) end(Reason::Stopped);
      if (!over_ && o_.interrupt != nullptr && o_.interrupt->load()) end(Reason::Stopped);
      t_.progress();
      beats(beat);
      listen(nullptr);
      if (!over_) searcher_.wait(Clock::poll);
    }
    conclude(beat);
    Result r;
    r.outcome = reason_ == Reason::Exhausted ? Outcome::Complete : reason_ == Reason::Enough ? Outcome::Enough : Outcome::Stopped;
    r.solutions = d_.mode == Mode::Count ? count_ : delivered_;
    r.ranks = figures_;
    for (const RankFigures& f : figures_) {
      r.statistics.node += f.node;
      r.statistics.fail += f.fail;
      r.statistics.propagate += f.propagate;
      r.statistics.depth = std::max<unsigned long>(r.statistics.depth, f.depth);
    }
    r.subproblems = pieces_;
    r.seconds = Clock::since(began);
    if (reason_ == Reason::Failed) throw Failure(text_, false);
    return r;
  }

private:
  bool idle() const {
    return std::all_of(held_.begin(), held_.end(), [](const std::set<std::uint64_t>& s) { return s.empty(); });
  }

  void send(int to, Tag tag, Words w) {
    t_.send(to, tag, std::move(w));
    told_[static_cast<std::size_t>(to)] = Clock::now();
  }

  void end(Reason r, std::string text = {}) {
    if (over_) return;
    over_ = true;
    reason_ = r;
    text_ = std::move(text);
  }

  void handle(const Message& m) {
    const int from = m.from;
    try {
      switch (m.tag) {
        case Tag::Done:
          if (m.words.size() != 2) throw Exception("Mpi::Done", "a report of " + std::to_string(m.words.size()) + " words");
          done(from, m.words[0], m.words[1]);
          break;
        case Tag::Solutions:
          for (Path& p : read_paths(m.words)) {
            if (over_) break;
            solution(from, std::move(p));
          }
          break;
        case Tag::Pieces:
          pieces(from, read_paths(m.words));
          break;
        case Tag::Stopped:
          end(Reason::Stopped);
          break;
        case Tag::Error:
          end(Reason::Failed, "rank " + std::to_string(from) + ": " + decode_text(m.words));
          break;
        default:
          break;
      }
    } catch (const Failure&) {
      throw;
    } catch (const std::exception& e) {
      end(Reason::Failed, "rank 0 on a message of rank " + std::to_string(from) + ": " + e.what());
    }
  }

  void events() {
    for (Event& e : searcher_.take()) {
      if (over_) return;
      switch (e.kind) {
        case Event::Kind::Split:
          split_ = true;
          count_ += e.solutions;
          pieces_ += e.pieces.size();
          for (Path& p : e.pieces) pool_.emplace_back(next_++, std::move(p));
          break;
        case Event::Kind::Solution:
          try {
            solution(0, std::move(e.path));
          } catch (const Failure&) {
            throw;
          } catch (const std::exception& x) {
            end(Reason::Failed, std::string("rank 0: ") + x.what());
          }
          break;
        case Event::Kind::Done:
          done(0, e.id, e.solutions);
          break;
        case Event::Kind::Stopped:
          end(Reason::Stopped);
          break;
        case Event::Kind::Error:
          end(Reason::Failed, "rank 0: " + e.text);
          break;
      }
    }
  }

  /// A solution path from rank from: rebuilt and handed to the caller.
  void solution(int from, Path p) {
    if (d_.mode == Mode::Enumerate) {
      if (d_.limit > 0 && delivered_ >= d_.limit) return;
      std::unique_ptr<Space> s = rebuild(*model_, p, nullptr, true);
      ++delivered_;
      bool more = d_.each(*s);
      if (!more || (d_.limit > 0 && delivered_ >= d_.limit)) end(Reason::Enough);
      return;
    }
    if (d_.mode != Mode::Best) return;
    std::unique_ptr<Space> s = rebuild(*model_, p, best_.get(), false);
    if (!s) return;  // not better than what the root already has
    ++delivered_;
    std::shared_ptr<const Space> copy(s->clone());
    best_ = std::move(s);
    d_.better(*best_);
    if (from != 0) (void)bound_.offer(copy);
    Words w;
    append_path(w, p);
    for (int r = 1; r < size_; ++r)
      if (r != from) send(r, Tag::Bound, w);
  }

  void done(int from, std::uint64_t id, std::uint64_t solutions) {
    held_[static_cast<std::size_t>(from)].erase(id);
    since_[static_cast<std::size_t>(from)] = Clock::now();
    count_ += solutions;
  }

  /// Hands pieces out, always to a rank holding the fewest: idle ranks
  /// first, then the ones that will soon need their next piece.
  void dispatch() {
    while (!pool_.empty()) {
      int r = -1;
      for (int k = 0; k < size_; ++k) {
        std::size_t h = held_[static_cast<std::size_t>(k)].size();
        if (h < kHeld && (r < 0 || h < held_[static_cast<std::size_t>(r)].size())) r = k;
      }
      if (r < 0) return;
      std::set<std::uint64_t>& h = held_[static_cast<std::size_t>(r)];
      if (h.empty()) since_[static_cast<std::size_t>(r)] = Clock::now();
      auto [id, p] = std::move(pool_.front());
      pool_.pop_front();
      h.insert(id);
      if (r == 0) {
        searcher_.give(id, std::move(p));
      } else {
        Words w{id};
        append_path(w, p);
        send(r, Tag::Work, std::move(w));
      }
    }
  }

  /// With the pool empty, asks busy ranks for open nodes: one request per
  /// idle rank at most, each to a different rank, those that have been on
  /// their current piece the longest first.
  void share() {
    if (!split_) return;
    const Clock::Time now = Clock::now();
    while (pool_.empty()) {
      std::size_t hungry = 0;
      for (const std::set<std::uint64_t>& h : held_) hungry += h.empty() ? 1 : 0;
      if (hungry <= sharing_.size()) return;
      int victim = -1;
      for (int r = 0; r < size_; ++r) {
        auto k = static_cast<std::size_t>(r);
        if (held_[k].empty() || now < dry_[k] || sharing_.count(r) != 0) continue;
        if (victim < 0 || since_[k] < since_[static_cast<std::size_t>(victim)]) victim = r;
      }
      if (victim < 0) return;
      ++requests_;
      if (victim == 0) {
        pieces(0, searcher_.donate(kHeld));  // at once; an empty answer marks it dry
      } else {
        sharing_.insert(victim);
        send(victim, Tag::Share, {kHeld});
      }
    }
  }

  /// Open nodes handed back by rank from: new pieces for the pool.
  void pieces(int from, std::vector<Path> ps) {
    sharing_.erase(from);
    if (ps.empty()) {
      // Nothing open there right now (its piece is ending): ask others first.
      dry_[static_cast<std::size_t>(from)] = Clock::now() + std::chrono::milliseconds(20);
      return;
    }
    pieces_ += ps.size();
    for (Path& p : ps) pool_.emplace_back(next_++, std::move(p));
  }

  void beats(double beat) {
    for (int r = 1; r < size_; ++r)
      if (Clock::since(told_[static_cast<std::size_t>(r)]) >= beat) send(r, Tag::Beat, {});
  }

  /// Throws when a rank in waiting (all of them when null) has been silent
  /// too long.
  void listen(const std::set<int>* waiting) {
    for (int r = 1; r < size_; ++r) {
      if (waiting != nullptr && waiting->count(r) == 0) continue;
      double quiet = Clock::since(heard_[static_cast<std::size_t>(r)]);
      if (quiet > o_.silence) {
        std::ostringstream os;
        os << "rank " << r << " sent nothing for " << static_cast<long>(quiet)
           << " s (it died or hangs); the search is incomplete";
        throw Failure(os.str(), true);
      }
    }
  }

  void conclude(double beat) {
    Words fin{static_cast<std::uint64_t>(reason_)};
    Words text = encode_text(text_);
    fin.insert(fin.end(), text.begin(), text.end());
    std::set<int> waiting;
    for (int r = 1; r < size_; ++r) {
      send(r, Tag::Finish, fin);
      waiting.insert(r);
    }
    if (reason_ == Reason::Exhausted)
      searcher_.finish();
    else
      searcher_.halt();
    while (!waiting.empty()) {
      while (std::optional<Message> m = t_.receive()) {
        heard_[static_cast<std::size_t>(m->from)] = Clock::now();
        if (m->tag == Tag::Final && waiting.count(m->from) != 0) {
          figures_[static_cast<std::size_t>(m->from)] = RankFigures::decode(m->words);
          waiting.erase(m->from);
        }
      }
      t_.progress();
      listen(&waiting);
      searcher_.wait(Clock::poll);
    }
    (void)beat;
    searcher_.join();
    RankFigures& own = figures_[0];
    own = searcher_.figures();
    if (t_.drain(o_.silence)) t_.release();
    own.sent = t_.sent();
    own.received = t_.received();
    own.beats = t_.beats();
  }

  Transport& t_;
  const Options& o_;
  const Delivery& d_;
  int size_;
  std::unique_ptr<Space> model_;  // replays solution paths (this thread only)
  Bound bound_;                    // the root's own search threads follow it
  Searcher searcher_;
  std::deque<std::pair<std::uint64_t, Path>> pool_;
  std::vector<std::set<std::uint64_t>> held_;  // subproblems each rank holds
  std::vector<Clock::Time> heard_;             // last message from each rank
  std::vector<Clock::Time> told_;              // last message to each rank
  std::vector<Clock::Time> since_;             // when each rank began its current piece
  std::vector<Clock::Time> dry_;               // not asked to share before then
  std::set<int> sharing_;                      // ranks asked to share, answer pending
  unsigned long long requests_ = 0;            // share requests made
  std::vector<RankFigures> figures_;
  std::unique_ptr<Space> best_;
  std::uint64_t next_ = 0;
  std::uint64_t pieces_ = 0;
  unsigned long long count_ = 0;
  unsigned long long delivered_ = 0;
  bool split_ = false;
  bool over_ = false;
  Reason reason_ = Reason::Exhausted;
  std::string text_;
};

}  // namespace

Result run_root(Transport& t, Space& model, const Options& o, const Delivery& d) {
  Root root(t, model, o, d);
  return root.run();
}

}  // namespace Tarvane::Search::Mpi
