/*
 * Hands out table entries with consecutive identifiers under Kernel::GPI::m, so spaces in several
 * threads can share one table.
 */
#include "kernel/core/propinfo.h"

#include <mutex>

#include "support/propinfo.h"

namespace Tarvane::Kernel {

PropInfo& PropInfoTable::allocate() {
  std::lock_guard<Support::Mutex> lock(GPI::m);
  // A new block opens at n_ = 0, 256, 512 and so on; earlier blocks never move, so returned
  // references stay valid.
  if (n_ % blockSize == 0) blocks_.push_back(std::make_unique<PropInfo[]>(blockSize));
  PropInfo& e = blocks_.back()[n_ % blockSize];
  e.pid_ = n_++;
  return e;
}

unsigned int PropInfoTable::size() const {
  std::lock_guard<Support::Mutex> lock(GPI::m);
  return n_;
}

}  // namespace Tarvane::Kernel
