// The message layer of a distributed search: a private communicator, sends
// that never block, receives by polling, and message counts.
//
// Each run duplicates MPI_COMM_WORLD, so messages left over from one run can
// never be taken for messages of the next. MPI errors on that communicator
// return instead of aborting, and come out here as a Failure that marks the
// run broken (see mpi.h). Every send is non-blocking: a rank that stopped
// reading (dead, stopped by a signal) cannot make its peers hang in a send;
// they notice its silence instead. This is the only module that sees MPI
// types, next to the environment in api.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "search/mpi/protocol.h"

namespace Tarvane::Search::Mpi {

struct Message {
  int from = -1;
  Tag tag = Tag::Beat;
  Words words;
};

class Transport {
public:
  /// Duplicates the world communicator (collective: every rank calls it).
  Transport();
  /// Frees the communicator when the run ended cleanly (release(true)),
  /// otherwise leaves it: freeing is collective and a peer may be gone.
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  int rank() const noexcept;
  int size() const noexcept;

  /// Starts sending w to rank to; the words are kept until the send completes.
  void send(int to, Tag t, Words w);
  /// The next message that has arrived, if any (never waits).
  std::optional<Message> receive();
  /// Completes the sends that can be completed without waiting.
  void progress();
  /// Waits (polling) up to seconds for every send to complete; false when
  /// some did not.
  bool drain(double seconds);
  /// The largest value of v over all ranks, element by element (collective).
  std::vector<long long> max_all(const std::vector<long long>& v);

  /// Marks the run clean: the destructor frees the communicator.
  void release() noexcept { clean_ = true; }

  unsigned long long sent() const noexcept { return sent_; }
  unsigned long long received() const noexcept { return received_; }
  unsigned long long beats() const noexcept { return beats_; }

private:
  struct State;
  std::unique_ptr<State> s_;
  bool clean_ = false;
  unsigned long long sent_ = 0, received_ = 0, beats_ = 0;
};

}  // namespace Tarvane::Search::Mpi
