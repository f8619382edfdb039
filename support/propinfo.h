// The lock of the kernel's global propagator-information table.
//
// Propagator constructors take Kernel::GPI::m while they allocate their entry
// in that table, which is shared by every space of every thread. The mutex has
// a constexpr constructor and static storage, so it is usable before main and
// from other static initialisers. GPI is a namespace so that the table itself
// can be declared next to it by the kernel.
#pragma once

#include "kernel/support/thread.h"

namespace Tarvane::Kernel::GPI {

extern Support::Mutex m;

}  // namespace Tarvane::Kernel::GPI
