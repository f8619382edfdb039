// Non-blocking sends and polled receives on a private duplicate of the world
// communicator.
#include "search/mpi/transport.h"

#include <mpi.h>

#include <chrono>
#include <list>
#include <string>
#include <thread>

#include "search/mpi/mpi.h"

namespace Tarvane::Search::Mpi {

namespace {

// MPI_Error_string fills text with n characters; if that call itself fails, only the numeric code
// is reported.
std::string error_text(int code) {
  char text[MPI_MAX_ERROR_STRING];
  int n = 0;
  if (MPI_Error_string(code, text, &n) != MPI_SUCCESS) return "error " + std::to_string(code);
  return std::string(text, static_cast<std::size_t>(n));
}

// Every MPI call here goes through check, because the communicator returns error codes instead of
// aborting; any code other than MPI_SUCCESS becomes a Failure naming the call.
void check(int code, const char* what) {
  if (code != MPI_SUCCESS) throw Failure(std::string(what) + " failed: " + error_text(code), true);
}

}  // namespace

struct Transport::State {
  MPI_Comm comm = MPI_COMM_NULL;
  int rank = 0;
  int size = 1;
  // One in-flight send: its request and the words MPI reads from, kept together until MPI_Test
  // reports completion.
  struct Pending {
    MPI_Request request = MPI_REQUEST_NULL;
    Words words;
  };
  std::list<Pending> pending;  // stable addresses: MPI writes into the buffers until completion
};

Transport::Transport() : s_(std::make_unique<State>()) {
  int up = 0;
  MPI_Initialized(&up);
  if (up == 0) throw Failure("MPI is not initialised: create a Search::Mpi::Environment first", false);
  check(MPI_Comm_dup(MPI_COMM_WORLD, &s_->comm), "MPI_Comm_dup");
  check(MPI_Comm_set_errhandler(s_->comm, MPI_ERRORS_RETURN), "MPI_Comm_set_errhandler");
  // Rank and size are read from the duplicate, the communicator that all traffic of the run uses.
  check(MPI_Comm_rank(s_->comm, &s_->rank), "MPI_Comm_rank");
  check(MPI_Comm_size(s_->comm, &s_->size), "MPI_Comm_size");
}

Transport::~Transport() {
  if (!clean_ || s_->comm == MPI_COMM_NULL) return;
  // Requests still pending are freed before the communicator itself; MPI_Request_free lets such a
  // send finish on its own.
  for (State::Pending& p : s_->pending)
    if (p.request != MPI_REQUEST_NULL) MPI_Request_free(&p.request);
  MPI_Comm_free(&s_->comm);
}

int Transport::rank() const noexcept { return s_->rank; }
int Transport::size() const noexcept { return s_->size; }

void Transport::send(int to, Tag t, Words w) {
  // The entry is placed in the list before MPI_Isend, so the buffer address stays fixed while
  // later sends are added or finished ones are erased.
  State::Pending& p = s_->pending.emplace_back();
  p.words = std::move(w);
  check(MPI_Isend(p.words.data(), static_cast<int>(p.words.size()), MPI_UINT64_T, to, static_cast<int>(t), s_->comm,
                  &p.request),
        "MPI_Isend");
  ++sent_;
  if (t == Tag::Beat) ++beats_;
}

std::optional<Message> Transport::receive() {
  int flag = 0;
  MPI_Status st;
  // Probe first to learn source, tag and size, then receive exactly that message; MPI_Get_count
  // counts in 64-bit words, so a three-word message gives n = 3.
  check(MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, s_->comm, &flag, &st), "MPI_Iprobe");
  if (flag == 0) return std::nullopt;
  int n = 0;
  check(MPI_Get_count(&st, MPI_UINT64_T, &n), "MPI_Get_count");
  Message m;
  m.from = st.MPI_SOURCE;
  m.tag = static_cast<Tag>(st.MPI_TAG);
  m.words.resize(static_cast<std::size_t>(n));
  check(MPI_Recv(m.words.data(), n, MPI_UINT64_T, st.MPI_SOURCE, st.MPI_TAG, s_->comm, MPI_STATUS_IGNORE),
        "MPI_Recv");
  ++received_;
  return m;
}

void Transport::progress() {
  for (auto it = s_->pending.begin(); it != s_->pending.end();) {
    int done = 0;
    check(MPI_Test(&it->request, &done, MPI_STATUS_IGNORE), "MPI_Test");
    // Finished sends are erased (erase returns the next element); the others wait for a later
    // pass.
    it = done != 0 ? s_->pending.erase(it) : std::next(it);
  }
}

bool Transport::drain(double seconds) {
  // With seconds = 2.5 this polls every 200 microseconds for up to 2.5 s, then returns false if
  // sends remain.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    progress();
    if (s_->pending.empty()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Each rank must pass a vector of the same length; {3, 7} and {5, 1} give {5, 7}.
std::vector<long long> Transport::max_all(const std::vector<long long>& v) {
  std::vector<long long> r(v.size());
  check(MPI_Allreduce(v.data(), r.data(), static_cast<int>(v.size()), MPI_LONG_LONG, MPI_MAX, s_->comm),
        "MPI_Allreduce");
  return r;
}

}  // namespace Tarvane::Search::Mpi
