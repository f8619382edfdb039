// Random seeds from the operating system.
//
// Search engines and tests that want a seed nobody chose use hwrnd(); the
// generator they seed is the kernel's own (kernel/support/random.h).
#pragma once

namespace Tarvane::Support {

/// Four bytes from the device "/dev/random", in the machine's byte order.
/// Reports nothing: when the device cannot be opened or yields fewer than four
/// bytes, the result is 0.
unsigned int hwrnd();

namespace Detail {
/// hwrnd reading from an arbitrary file, so that the failure paths can be
/// exercised without touching the device.
unsigned int read_seed(const char* path);
}  // namespace Detail

}  // namespace Tarvane::Support
