// The solving loop behind tarvane-fzn.
#include "flatzinc/driver.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <memory>
#include <ostream>

#include "flatzinc/space.h"
#include "search/par/parallel.h"

namespace Tarvane::FlatZinc {

namespace {

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void report(std::ostream& err, const std::string& file, const Error& e) {
  err << file;
  if (e.line() > 0) err << ':' << e.line();
  err << ": error: " << e.message() << std::endl;
}

/// Stops at the time limit (if any) or when the interrupt flag is set.
class DriverStop : public Search::Stop {
public:
  DriverStop(long ms, const std::atomic<bool>* flag)
      : ms_(ms), flag_(flag), start_(std::chrono::steady_clock::now()) {}
  // The interrupt flag is tested first, so it works even with no time limit. ms_ of 0 disables the
  // time test. start_ is taken when the object is built, after parse and build, so ms_ must
  // already be the remaining budget.
  bool stop(const Search::Statistics&, const Search::Options&) override {
    if (flag_ != nullptr && flag_->load(std::memory_order_relaxed)) return true;
    return ms_ > 0 && std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(ms_);
  }

private:
  long ms_;
  const std::atomic<bool>* flag_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

int solve_file(const std::string& file, const SolveOptions& o, std::ostream& out, std::ostream& err) {
  auto start = std::chrono::steady_clock::now();
  auto model = std::make_shared<Model>();
  std::unique_ptr<FlatZincSpace> root;
  try {
    parse_file(file, *model);
    root = std::make_unique<FlatZincSpace>(model);
    root->build(registry(), o.freeSearch, o.seed);
  } catch (const Error& e) {
    report(err, file, e);
    return 1;
  } catch (const std::bad_alloc&) {
    err << file << ": error: out of memory" << std::endl;
    return 1;
  } catch (const Exception& e) {
    err << file << ": error: " << e.what() << std::endl;
    return 1;
  }
  for (const std::string& w : root->warnings()) err << file << ": warning: " << w << std::endl;
  double initTime = seconds_since(start);
  // The propagator count is read from root now, because root is released once the engine has been
  // built.
  const unsigned int propagators = PropagatorGroup::all.size(*root);

  const bool optimise = model->solve.kind != SolveKind::Satisfy;
  Search::Options so;
  so.threads = o.threads;
  so.c_d = 8;
  std::unique_ptr<Search::Stop> stop;
  // A stop object exists only when a time limit or an interrupt flag was given; otherwise so.stop
  // stays unset.
  if (o.timeLimitMs > 0 || o.interrupt != nullptr) {
    long left = o.timeLimitMs - static_cast<long>(initTime * 1000);
    // -t 2000 with 0.5 s of init gives 1500 ms. The remaining time is clamped to 1 ms, because 0
    // would mean no time limit to DriverStop.
    stop = std::make_unique<DriverStop>(o.timeLimitMs > 0 ? std::max(left, 1L) : 0, o.interrupt);
    so.stop = stop.get();
  }
  std::unique_ptr<Search::Engine> engine;
  const bool restarts = root->restarts().has_value();
  // Restarts run only on the single-threaded restart engine. With -p above 1 they are dropped and
  // the parallel engine is used instead.
  if (restarts && o.threads > 1)
    err << file << ": warning: restarts are not supported with several threads, searching without them" << std::endl;
  if (restarts && o.threads <= 1)
    engine.reset(Search::restartengine(root.get(), so, *root->restarts(), optimise));
  else if (o.threads > 1)
    engine.reset(optimise ? Search::Par::babengine(root.get(), so) : Search::Par::dfsengine(root.get(), so));
  else
    engine.reset(optimise ? Search::babengine(root.get(), so) : Search::dfsengine(root.get(), so));
  // From here on only the engine, the model and the solutions it returns are used; root is no
  // longer referenced.
  root.reset();

  // Satisfaction: one solution unless -a or -n; optimisation: every
  // improving solution with -a, else only the last one.
  long limit = optimise ? 0 : (o.solutions > 0 ? o.solutions : (o.all ? 0 : 1));
  long found = 0;
  std::unique_ptr<FlatZincSpace> best;
  bool exhausted = false;
  // Statistics are printed only with -s. The init and solve times are added only when final is
  // true, and solveTime is the total elapsed time minus initTime.
  auto stats = [&](bool final) {
    if (!o.statistics) return;
    Search::Statistics st = engine->statistics();
    out << "%%%mzn-stat: nodes=" << st.node << "\n%%%mzn-stat: failures=" << st.fail
        << "\n%%%mzn-stat: peakDepth=" << st.depth << "\n%%%mzn-stat: propagations=" << st.propagate;
    if (restarts) out << "\n%%%mzn-stat: restarts=" << st.restart;
    out
        << "\n%%%mzn-stat: solutions=" << found << "\n%%%mzn-stat: variables="
        << model->intVars.size() + model->boolVars.size() << "\n%%%mzn-stat: intVariables=" << model->intVars.size()
        << "\n%%%mzn-stat: boolVariables=" << model->boolVars.size() << "\n%%%mzn-stat: propagators=" << propagators;
    if (optimise && best) out << "\n%%%mzn-stat: objective=" << best->objectiveValue();
    if (final)
      out << "\n%%%mzn-stat: initTime=" << std::fixed << std::setprecision(3) << initTime
          << "\n%%%mzn-stat: solveTime=" << seconds_since(start) - initTime << std::defaultfloat;
    out << "\n%%%mzn-stat-end\n";
  };
  while (true) {
    Space* s = engine->next();
    if (s == nullptr) {
      // A null result counts as exhaustion only if the engine was not stopped by the time limit or
      // the interrupt.
      exhausted = !engine->stopped();
      break;
    }
    ++found;
    // best takes ownership of each solution and frees the one before it, so only the latest
    // solution stays alive.
    best.reset(static_cast<FlatZincSpace*>(s));
    if (!optimise || o.all) {
      best->print(out);
      out << "----------" << std::endl;
    }
    // Reaching the -n limit leaves exhausted false, so no "==========" follows the solutions.
    if (limit > 0 && found >= limit) break;
  }
  if (optimise && !o.all && best) {
    best->print(out);
    out << "----------" << std::endl;
  }
  // If the search ended on its own with no solution, the model is unsatisfiable. With solutions,
  // "==========" is printed for optimisation, for no limit, or when fewer than the limit were
  // found: -n 3 with only 2 solutions prints it. A stopped search with no solution prints UNKNOWN.
  if (exhausted) {
    if (found == 0) out << "=====UNSATISFIABLE=====\n";
    else if (optimise || limit == 0 || found < limit) out << "==========\n";
  } else if (found == 0) {
    out << "=====UNKNOWN=====\n";
  }
  stats(true);
  out.flush();
  return 0;
}

}  // namespace Tarvane::FlatZinc
