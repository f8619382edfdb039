// Recording and replaying choice paths.
#include "search/mpi/path.h"

#include <memory>
#include <string>

#include "kernel/exception.h"

namespace Tarvane::Search::Mpi {

// Copies the archive's words into a plain vector of 32-bit words.
std::vector<std::uint32_t> archive_choice(const Choice& c) {
  Archive e;
  c.archive(e);
  std::vector<std::uint32_t> w(static_cast<std::size_t>(e.size()));
  for (int i = 0; i < e.size(); ++i) w[static_cast<std::size_t>(i)] = e[i];
  return w;
}

// For archived words {7, 2, 5} and a = 1 this appends 3, 7, 2, 5, 1.
void append_step(Path& p, const std::vector<std::uint32_t>& archived, unsigned int a) {
  p.push_back(static_cast<std::uint32_t>(archived.size()));
  p.insert(p.end(), archived.begin(), archived.end());
  p.push_back(a);
}

void append_step(Path& p, const Choice& c, unsigned int a) { append_step(p, archive_choice(c), a); }

namespace {

[[noreturn]] void malformed(std::size_t at, std::size_t size) {
  throw Exception("Mpi::replay", "malformed choice path: a step at word " + std::to_string(at) +
                                     " runs past the end of the path (" + std::to_string(size) + " words)");
}

}  // namespace

std::size_t path_depth(const Path& p) {
  std::size_t steps = 0;
  // For [2, x, y, 1] (4 words): at i = 0, n = 2 leaves 3 words after the count, 2 for the choice
  // and 1 for the alternative, so i becomes 4 and the depth is 1.
  for (std::size_t i = 0; i < p.size(); ++steps) {
    std::size_t n = p[i];
    // n archived words and the alternative follow the count.
    if (n == 0 || n > p.size() - i - 1 || p.size() - i - 1 - n < 1) malformed(i, p.size());
    i += n + 2;
  }
  return steps;
}

// The whole path is checked first, so a malformed one throws before any step is committed and the
// loop below can index without further checks.
void replay(Space& s, const Path& p) {
  (void)path_depth(p);
  for (std::size_t i = 0; i < p.size();) {
    std::size_t n = p[i];
    Archive e;
    for (std::size_t k = 0; k < n; ++k) e << p[i + 1 + k];
    // The choice comes from the archived words, not from s's own brancher, so the step commits
    // what was recorded.
    std::unique_ptr<const Choice> c(s.choice(e));
    s.commit(*c, p[i + 1 + n]);
    i += n + 2;
  }
}

}  // namespace Tarvane::Search::Mpi
