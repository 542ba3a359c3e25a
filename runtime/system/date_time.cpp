// DATE$ and TIME$, as functions (7Ah, 8Ch) and statements (13h, 4Eh), on
// DOS's clock.  A failing statement leaves its string on the string stack.
#include <string>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_stack.hpp"
#include "runtime/system/date_time_text.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime::system {

namespace {
void push_text(Runtime& runtime, const std::string& text) {
    push_new_string(runtime, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// DOS function `ax` with CX and DX; answers AL (0 accepted, FFh refused for the setters).
std::uint8_t dos_clock(Runtime& runtime, std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    auto& r = runtime.regs();
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    runtime.machine().call_interrupt(0x21);
    return r.al();
}
}  // namespace

void date_str(Runtime& runtime) {
    dos_clock(runtime, 0x2A00);
    const auto& r = runtime.regs();
    push_text(runtime, date_text(r.cx, r.dh(), r.dl()));
}

void set_date(Runtime& runtime) {
    const auto date = parse_date(string_bytes(runtime, string_entry(runtime)));
    if (!date || date->month > 0xFF || date->day > 0xFF) runtime.raise(bad_argument);
    if (dos_clock(runtime, 0x2B00, std::uint16_t(date->year), std::uint16_t(date->month << 8 | date->day)) != 0)
        runtime.raise(bad_argument);
    pop_release(runtime);
}

void time_str(Runtime& runtime) {
    dos_clock(runtime, 0x2C00);
    const auto& r = runtime.regs();
    push_text(runtime, time_text(r.ch(), r.cl(), r.dh(), r.dl()));
}

void set_time(Runtime& runtime) {
    const auto time = parse_time(string_bytes(runtime, string_entry(runtime)));
    if (!time) runtime.raise(bad_argument);
    if (dos_clock(runtime, 0x2D00, std::uint16_t(time->hour << 8 | time->minute), std::uint16_t(time->second << 8)) != 0)
        runtime.raise(bad_argument);
    pop_release(runtime);
}

}  // namespace runtime::system
