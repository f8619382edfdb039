// Definition of the propagator-information lock (constant-initialised).
#include "support/propinfo.h"

namespace Tarvane::Kernel::GPI {

constinit Support::Mutex m;

}  // namespace Tarvane::Kernel::GPI
