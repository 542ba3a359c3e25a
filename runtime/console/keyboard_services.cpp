// INKEY$, the key-waiting test and INPUT$ from the keyboard.
#include "runtime/console/console_services.hpp"
#include "runtime/console/keyboard.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime::console {

void instat(Runtime& runtime) {
    const bool waiting = key_available(runtime);
    runtime.regs().ax = waiting ? 0xFFFF : 0;
}

}  // namespace runtime::console
