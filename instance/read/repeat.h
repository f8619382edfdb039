// `repeat`: its body read once per repetition, the values each name received
// in all repetitions gathered into one array per name, and the start of every
// record kept in the hidden value "#N" that checks use to point at a record.
#pragma once

#include "instance/read/state.h"

namespace Tarvane::Instance {

void run_repeat(ReaderState& state, const Statement& repeat);

}  // namespace Tarvane::Instance
