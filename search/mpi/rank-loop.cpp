// The loop of every rank but the root: take subproblems and better bounds
// from the root, pass on what the search thread reports, answer the end of
// the run with the rank's figures.
#include <sstream>

#include "search/mpi/loops.h"

namespace Tarvane::Search::Mpi {

namespace {

class Rank {
public:
  // Two clones: the searcher owns one, and model_ stays on this thread to rebuild bounds. bound_
  // is declared before searcher_, so it is built before the searcher gets its address, which is
  // passed only in Best mode.
  Rank(Transport& t, Space& model, const Options& o, Mode mode)
      : t_(t),
        o_(o),
        mode_(mode),
        model_(model.clone()),
        searcher_(std::unique_ptr<Space>(model.clone()), mode, o.search, mode == Mode::Best ? &bound_ : nullptr) {}

  Result run() {
    const Clock::Time began = Clock::now();
    const double beat = Clock::beat(o_.silence);
    // Silence and heartbeat periods both count from the start of the loop.
    heard_ = told_ = Clock::now();
    searcher_.start(0);
    bool finished = false;
    Reason reason = Reason::Exhausted;
    std::string text;
    while (!finished) {
      // Every queued message is handled before the search thread's reports are forwarded; a Finish
      // stops the draining, and anything queued behind it is left unhandled.
      while (std::optional<Message> m = t_.receive()) {
        heard_ = Clock::now();
        if (m->tag == Tag::Finish) {
          finished = true;
          // A Finish without words counts as a failure; its text starts at word 1.
          reason = m->words.empty() ? Reason::Failed : static_cast<Reason>(m->words[0]);
          text = decode_text(m->words, 1);
          break;
        }
        handle(*m);
      }
      if (finished) break;
      forward();
      t_.progress();
      // send updates told_, so a Beat goes out only after a whole period without any other
      // message; with silence 10 the period is min(1, 2.5) = 1 s.
      if (Clock::since(told_) >= beat) send(Tag::Beat, {});
      double quiet = Clock::since(heard_);
      // Any message from the root, heartbeats included, resets heard_; past the limit the run is
      // given up as broken.
      if (quiet > o_.silence) {
        std::ostringstream os;
        os << "rank 0 sent nothing for " << static_cast<long>(quiet)
           << " s (it died or hangs); the search is incomplete";
        throw Failure(os.str(), true);
      }
      searcher_.wait(Clock::poll);
    }
    if (reason == Reason::Exhausted)
      searcher_.finish();
    else
      searcher_.halt();
    searcher_.join();
    RankFigures f = searcher_.figures();
    // The Final message is counted before it is sent.
    f.sent = t_.sent() + 1;  // the Final message itself
    f.received = t_.received();
    f.beats = t_.beats();
    send(Tag::Final, f.encode());
    if (t_.drain(o_.silence)) t_.release();
    // The failure is thrown only after Final has gone, so the root still receives this rank's
    // figures.
    if (reason == Reason::Failed) throw Failure(text, false);
    Result r;
    // Exhausted maps to Complete, Enough to Enough, and Stopped to Stopped.
    r.outcome = reason == Reason::Exhausted ? Outcome::Complete : reason == Reason::Enough ? Outcome::Enough : Outcome::Stopped;
    r.solutions = f.solutions;
    r.statistics.node = f.node;
    r.statistics.fail = f.fail;
    r.statistics.propagate = f.propagate;
    r.statistics.depth = f.depth;
    r.ranks.push_back(f);
    r.seconds = Clock::since(began);
    return r;
  }

private:
  void send(Tag tag, Words w) {
    t_.send(0, tag, std::move(w));
    told_ = Clock::now();
  }

  void handle(const Message& m) {
    try {
      switch (m.tag) {
        case Tag::Work:
          if (m.words.empty()) throw Exception("Mpi::Work", "an empty work message");
          // Word 0 is the subproblem id; the remaining words are its path.
          searcher_.give(m.words[0], read_path(m.words, 1, m.words.size() - 1));
          break;
        case Tag::Share:
          if (m.words.size() != 1) throw Exception("Mpi::Share", "a request of " + std::to_string(m.words.size()) + " words");
          // Reports already made go first: the root must see the pieces
          // before the report that the subproblem they came from is done.
          forward();
          send(Tag::Pieces, encode_paths(searcher_.donate(static_cast<std::size_t>(m.words[0]))));
          break;
        case Tag::Bound: {
          // Bounds mean nothing outside branch and bound and are ignored.
          if (mode_ != Mode::Best) break;
          std::uint64_t v = 0;
          std::shared_ptr<const Space> mine = bound_.best(v);
          // Rebuilt against this rank's own best, a bound that is stale or already known yields
          // null and is dropped.
          std::unique_ptr<Space> s = rebuild(*model_, read_path(m.words, 0, m.words.size()), mine.get(), false);
          if (s) (void)bound_.offer(std::shared_ptr<const Space>(s.release()));
          break;
        }
        default:
          break;
      }
    } catch (const std::exception& e) {
      // The root hears of it and ends the run for everyone.
      if (!failed_) send(Tag::Error, encode_text(e.what()));
      failed_ = true;
      searcher_.halt();
    }
  }

  /// Sends the search thread's reports in their order; consecutive
  /// solutions share one message.
  void forward() {
    // batch[0] counts the solutions, each followed by its length and words, as read_paths expects.
    Words batch{0};
    auto flush = [&] {
      if (batch[0] == 0) return;
      send(Tag::Solutions, std::move(batch));
      batch = Words{0};
    };
    for (Event& e : searcher_.take()) {
      // Once an Error has gone, the remaining reports are dropped.
      if (failed_) return;
      switch (e.kind) {
        case Event::Kind::Solution:
          ++batch[0];
          batch.push_back(e.path.size());
          append_path(batch, e.path);
          break;
        case Event::Kind::Done:
          // Pending solutions are flushed first, so the root receives them before the Done of
          // their subproblem.
          flush();
          send(Tag::Done, {e.id, e.solutions});
          break;
        case Event::Kind::Stopped:
          flush();
          send(Tag::Stopped, {});
          break;
        case Event::Kind::Error:
          flush();
          send(Tag::Error, encode_text(e.text));
          failed_ = true;
          break;
        case Event::Kind::Split:
          break;
      }
    }
    // Solutions left after the last other report still go out.
    flush();
  }

  Transport& t_;
  const Options& o_;
  Mode mode_;
  std::unique_ptr<Space> model_;  // replays bounds (this thread only)
  Bound bound_;
  Searcher searcher_;
  Clock::Time heard_, told_;
  bool failed_ = false;
};

}  // namespace

Result run_rank(Transport& t, Space& model, const Options& o, Mode mode) {
  Rank rank(t, model, o, mode);
  return rank.run();
}

}  // namespace Tarvane::Search::Mpi
