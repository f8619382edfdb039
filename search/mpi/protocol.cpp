// Encoding of the figures, texts and paths carried by messages.
#include "search/mpi/protocol.h"

#include <cmath>

#include "kernel/exception.h"

namespace Tarvane::Search::Mpi {

Words RankFigures::encode() const {
  // busy goes as rounded microseconds, e.g. 1.2345678 s becomes 1234568; the order of the ten
  // words is the order decode reads them in.
  auto us = static_cast<std::uint64_t>(std::llround(busy * 1e6));
  return {node, fail, propagate, depth, subproblems, solutions, sent, received, beats, us};
}

RankFigures RankFigures::decode(const Words& w) {
  // Exactly ten words are accepted; any other length throws.
  if (w.size() != 10)
    throw Exception("Mpi::Final", "final figures of " + std::to_string(w.size()) + " words, expected 10");
  RankFigures f;
  f.node = w[0];
  f.fail = w[1];
  f.propagate = w[2];
  f.depth = w[3];
  f.subproblems = w[4];
  f.solutions = w[5];
  f.sent = w[6];
  f.received = w[7];
  f.beats = w[8];
  // Seconds come back with microsecond precision.
  f.busy = static_cast<double>(w[9]) / 1e6;
  return f;
}

Words encode_text(const std::string& s) {
  Words w;
  w.reserve(s.size());
  // Reading through unsigned char gives each byte as 0 to 255, with no sign extension into the
  // word.
  for (unsigned char c : s) w.push_back(c);
  return w;
}

std::string decode_text(const Words& w, std::size_t from) {
  std::string s;
  // Only the low 8 bits of each word are kept; a from at or past the end yields an empty string.
  for (std::size_t i = from; i < w.size(); ++i) s.push_back(static_cast<char>(w[i] & 0xff));
  return s;
}

// No length is written; the caller puts the count in front, as encode_paths does.
void append_path(Words& w, const Path& p) { w.insert(w.end(), p.begin(), p.end()); }

Path read_path(const Words& w, std::size_t from, std::size_t count) {
  // from is compared first, so w.size() - from cannot wrap around when count is checked.
  if (from > w.size() || count > w.size() - from)
    throw Exception("Mpi::read_path", "a path of " + std::to_string(count) + " words at word " +
                                          std::to_string(from) + " runs past the end of a message of " +
                                          std::to_string(w.size()) + " words");
  Path p;
  p.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Path words are 32 bits, so a larger word is rejected instead of being truncated.
    if (w[from + i] > 0xffffffffu)
      throw Exception("Mpi::read_path", "path word " + std::to_string(w[from + i]) + " does not fit 32 bits");
    p.push_back(static_cast<std::uint32_t>(w[from + i]));
  }
  return p;
}

Words encode_paths(const std::vector<Path>& ps) {
  // Braces make this one word holding the count, not ps.size() zeroes; two paths of 4 and 2 words
  // give [2, 4, four words, 2, two words], 9 words in all.
  Words w{ps.size()};
  for (const Path& p : ps) {
    w.push_back(p.size());
    append_path(w, p);
  }
  return w;
}

std::vector<Path> read_paths(const Words& w) {
  std::vector<Path> r;
  // Even an empty list needs its count word.
  if (w.empty()) throw Exception("Mpi::read_paths", "an empty list of paths");
  std::size_t i = 1;
  for (std::uint64_t k = 0; k < w[0]; ++k) {
    // Each path needs its length word inside the message; words after the k-th path are ignored.
    if (i >= w.size())
      throw Exception("Mpi::read_paths", "a list of " + std::to_string(w[0]) + " paths ends after " + std::to_string(k));
    std::size_t n = static_cast<std::size_t>(w[i]);
    r.push_back(read_path(w, i + 1, n));
    i += n + 1;
  }
  return r;
}

}  // namespace Tarvane::Search::Mpi
