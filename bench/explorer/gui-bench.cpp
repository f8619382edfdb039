// Responsiveness of the interactive explorer during a search: searches the
// whole n-queens tree in the searcher thread while a 5 ms timer in the GUI
// thread records the longest gap between its ticks (how long the GUI was
// blocked), compares the search rate with the same growth without the
// explorer, then times a full repaint of the visible part at several zoom
// levels. Runs on Qt's offscreen platform unless another is chosen.
//
//   bench-explorer-gui [N] [zoom]   (default 12; N = 13 gives about 1.5 million nodes)
//
// With "zoom" the view zooms to fit after every refresh, so that the whole
// tree is in view and every refresh changes the picture: the display's cost
// when it cannot be skipped.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "examples/models.h"
#include "explorer/grow.h"
#include "explorer/sylvo.h"

using namespace Tarvane;

namespace {

/// CPU nanoseconds used by the calling thread so far.
qint64 thread_cpu_ns() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

/// CPU seconds used by the whole process (every thread) so far: on a loaded
/// machine it shows the cost of a search better than the wall clock.
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(int& n) : n_(n) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++n_;
    return false;
  }

 private:
  int& n_;
};

}  // namespace

int main(int argc, char* argv[]) {
  int n = argc > 1 ? std::atoi(argv[1]) : 12;
  if (n < 4 || n > 16) {
    std::fprintf(stderr, "bench-explorer-gui: board size \"%s\" must lie in 4..16\n", argv[1]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Examples::Queens root(n, IPL_VAL);
  Sylvo::Options o;

  // Without the explorer: the same depth-first growth of the node store.
  double plainRate, plainCpuRate;
  long plainNodes;
  {
    double cpu0 = cpu_seconds();
    Sylvo::NodeAllocator na(false);
    Sylvo::VisualNode* r = na[na.allocate(root.clone())];
    Sylvo::Statistics st;
    QElapsedTimer t;
    t.start();
    plainNodes = Sylvo::grow_depth_first(na, r, nullptr, st, static_cast<int>(o.c_d), static_cast<int>(o.a_d));
    plainRate = plainNodes / (t.nsecsElapsed() / 1e9);
    plainCpuRate = plainNodes / (cpu_seconds() - cpu0);
  }

  Sylvo::Sylvo w(&root, false, nullptr, o);
  w.resize(1000, 700);
  w.show();
  Sylvo::TreeCanvas* c = w.canvas;
  const bool zoom = argc > 2 && std::string(argv[2]) == "zoom";
  if (argc > 2 && !zoom) {
    std::fprintf(stderr, "bench-explorer-gui: unknown option \"%s\" (expected \"zoom\")\n", argv[2]);
    return 2;
  }
  c->setAutoZoom(zoom);
  QElapsedTimer tick, total;
  // The longest gap between two ticks, and how much of it the GUI thread
  // spent computing (the rest it waited: for a lock or for a processor).
  qint64 longest = 0, longestBusy = 0, tickCpu = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    qint64 e = tick.nsecsElapsed(), cpu = thread_cpu_ns();
    if (e > longest) {
      longest = e;
      longestBusy = cpu - tickCpu;
    }
    tick.restart();
    tickCpu = cpu;
  });
  // The same measurement with an idle GUI for one second: on a loaded
  // machine the gaps the scheduler alone causes.
  tick.start();
  tickCpu = thread_cpu_ns();
  timer.start();
  {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const qint64 idleLongest = longest;
  longest = 0;

  // How often the GUI took in a refresh and repainted, and what that cost
  // the GUI thread: the explorer's own share of the CPU.
  int refreshes = 0, paints = 0;
  QObject::connect(c, qOverload<Sylvo::VisualNode*, const Sylvo::Statistics&, bool>(&Sylvo::TreeCanvas::statusChanged),
                   [&] { ++refreshes; });
  PaintCounter counter(paints);
  c->installEventFilter(&counter);
  double cpu0 = cpu_seconds();
  qint64 guiCpu0 = thread_cpu_ns();
  total.start();
  tick.restart();
  c->searchAll();
  // Sleeps between events like an application's event loop (the timer
  // wakes it at least every 5 ms).
  while (c->searching()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  double secs = total.nsecsElapsed() / 1e9;
  double cpuSecs = cpu_seconds() - cpu0;
  double guiCpuSecs = (thread_cpu_ns() - guiCpu0) / 1e9;
  c->removeEventFilter(&counter);
  timer.stop();
  QCoreApplication::processEvents();
  const Sylvo::Statistics& st = c->statistics();
  long nodes = st.solutions + st.failures + st.choices;
  std::printf("queens %d: %ld nodes, %d solutions\n", n, nodes, st.solutions);
  std::printf("search with the explorer: %.0f nodes/s (%.2f s)\n", nodes / secs, secs);
  std::printf("search without it:        %.0f nodes/s (%ld nodes)\n", plainRate, plainNodes);
  std::printf("ratio: %.2f (target at least 0.5)\n", nodes / secs / plainRate);
  std::printf("per CPU second (all threads): %.0f nodes/s with the explorer, %.0f without, ratio %.2f\n",
              nodes / cpuSecs, plainCpuRate, nodes / cpuSecs / plainCpuRate);
  std::printf("GUI thread: %.2f CPU s during the search, %d refreshes taken in, %d repaints\n", guiCpuSecs, refreshes,
              paints);
  std::printf("longest GUI block: %.1f ms, %.1f ms of it computing (target under 50 ms; %.1f ms with an idle GUI)\n",
              longest / 1e6, longestBusy / 1e6, idleLongest / 1e6);

  c->unhideAll();
  c->navRoot();
  for (int percent : {10, 25, 50, 100, 200, 400}) {
    c->scaleTree(percent);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    c->repaint();
    std::printf("repaint at %3d %%: %.2f ms\n", percent, t.nsecsElapsed() / 1e6);
  }
  return 0;
}
