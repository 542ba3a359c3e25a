#pragma once
// How the real-number services end: the operation's status goes into
// fp_status, and a nonzero status raises its error (the result is already
// in FAC, so a trapped error finds it there).
#include "runtime/numbers/real.hpp"
#include "runtime/numbers/status_error.hpp"

namespace runtime {
class Runtime;
}

namespace runtime::numbers {

void store_status(Runtime& runtime, Status status);
// Tests fp_status and raises error 5, 6 or 11 as `rule` translates it.
void raise_status_error(Runtime& runtime, StatusErrorRule rule);

}  // namespace runtime::numbers
