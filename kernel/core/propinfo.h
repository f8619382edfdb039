// Propagator information: what the kernel records about a constraint's
// propagator beyond a single space, namely an identifier and how often it
// failed, summed over all its copies in every clone and every thread. The
// failure count (AFC, accumulated failure count, starting at 1) lets
// branching prefer the variables whose constraints fail most.
//
// The entries of one search live in a table shared by the space that posted
// the model and all spaces cloned from it; the table goes away with the last
// of them. Entries are allocated in blocks that never move, under
// Kernel::GPI::m, because spaces of other threads may post at the same time
// (branch and bound constrains in every worker). A propagator that replaces
// another one (rewriting during propagation) keeps the entry of the one it
// replaces, so propagation itself never allocates entries.
//
// Propagators created in local-information mode (posted during search, as
// open lists do) take their entry from the space instead: it lives in space
// memory, is copied with the space, and needs no lock, so that posting at
// search nodes does not grow the shared table.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

namespace Tarvane::Kernel {

class PropInfo {
public:
  PropInfo() noexcept = default;
  explicit PropInfo(unsigned int pid) noexcept : pid_(pid) {}
  PropInfo(const PropInfo& p) noexcept : pid_(p.pid_), failures_(p.failures()) {}
  PropInfo& operator=(const PropInfo&) = delete;

  /// Identifier of the propagator, unique within its table.
  unsigned int pid() const noexcept { return pid_; }
  /// Accumulated failure count: 1 plus the failures so far.
  unsigned long afc() const noexcept { return 1 + failures(); }
  unsigned long failures() const noexcept { return failures_.load(std::memory_order_relaxed); }
  /// Records a failure of the propagator (any copy, any thread).
  void fail() noexcept { failures_.fetch_add(1, std::memory_order_relaxed); }

private:
  friend class PropInfoTable;
  unsigned int pid_ = 0;
  std::atomic<unsigned long> failures_{0};
};

/// The propagator information of a space and all its clones.
class PropInfoTable {
public:
  /// A new table holding one reference.
  static PropInfoTable* create() { return new PropInfoTable; }
  PropInfoTable(const PropInfoTable&) = delete;
  PropInfoTable& operator=(const PropInfoTable&) = delete;

  void retain() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  /// Drops a reference; the last one deletes the table.
  void release() noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  /// A fresh entry with the next identifier (takes Kernel::GPI::m).
  PropInfo& allocate();
  /// Number of entries allocated so far.
  unsigned int size() const;

private:
  PropInfoTable() = default;
  ~PropInfoTable() = default;
  static constexpr unsigned int blockSize = 256;

  std::atomic<unsigned int> refs_{1};
  std::vector<std::unique_ptr<PropInfo[]>> blocks_;
  unsigned int n_ = 0;
};

}  // namespace Tarvane::Kernel
