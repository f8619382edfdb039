// The messages of a distributed search between the root process (rank 0)
// and the other ranks, and the figures every rank reports at the end.
//
// Every message is a list of 64-bit words under one of the tags below.
// Between two ranks messages arrive in the order they were sent, which the
// protocol relies on: a rank's solutions of a subproblem reach the root
// before the report that the subproblem is done, and its final figures are
// the last thing it sends.
//
//   root -> rank   Work      [id, path words...]     a subproblem
//                  Bound     [path words...]         a better solution (branch and bound)
//                  Share     [n]                     hand back up to n open nodes
//                  Finish    [reason, text...]       end of the run; answer with Final
//                  Beat      []                      sent when nothing else was for a while
//   rank -> root   Done      [id, solutions]         the subproblem is exhausted
//                  Solutions [k, (n, words...) x k]  paths of solutions
//                  Pieces    [k, (n, words...) x k]  open nodes handed back (answers Share)
//                  Stopped   []                      the rank's stop object fired
//                  Error     [text...]               the rank's search failed
//                  Final     [figures...]            the rank's totals (last message)
//                  Beat      []
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/mpi/path.h"

namespace Tarvane::Search::Mpi {

using Words = std::vector<std::uint64_t>;

enum class Tag : int { Work = 1, Bound, Share, Finish, Beat, Done, Solutions, Pieces, Stopped, Error, Final };

/// Why the root ends a run.
enum class Reason : std::uint64_t {
  Exhausted = 0,  ///< every subproblem searched: the answer is complete
  Enough = 1,     ///< the solutions asked for were found
  Stopped = 2,    ///< time limit, interruption or a rank's stop object
  Failed = 3      ///< a rank failed; the text says why
};

/// What one rank did, as it reports it in its Final message.
struct RankFigures {
  unsigned long long node = 0;         ///< nodes explored
  unsigned long long fail = 0;         ///< failed nodes
  unsigned long long propagate = 0;    ///< propagator runs
  unsigned long long depth = 0;        ///< deepest node below the root
  unsigned long long subproblems = 0;  ///< subproblems searched to the end
  unsigned long long solutions = 0;    ///< solutions found (branch and bound: improvements)
  unsigned long long sent = 0;         ///< messages sent (heartbeats included)
  unsigned long long received = 0;     ///< messages received
  unsigned long long beats = 0;        ///< heartbeats among those sent
  double busy = 0.0;                   ///< seconds spent searching

  Words encode() const;
  /// Throws Exception ("Mpi::Final") for a message of the wrong length.
  static RankFigures decode(const Words& w);
};

/// Text carried in one word per byte.
Words encode_text(const std::string& s);
std::string decode_text(const Words& w, std::size_t from = 0);

/// Path words appended to a message, and read back from position from
/// (count words of path).
void append_path(Words& w, const Path& p);
Path read_path(const Words& w, std::size_t from, std::size_t count);
/// A list of paths as [k, (n, words...) x k], and back (throws Exception
/// ("Mpi::read_paths") for a list that does not fit the message).
Words encode_paths(const std::vector<Path>& ps);
std::vector<Path> read_paths(const Words& w);

}  // namespace Tarvane::Search::Mpi
