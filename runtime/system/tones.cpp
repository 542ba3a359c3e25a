// Tones: a note of the tone table for a duration (4Fh), and a tone string
// (50h) that the palmtop sounds on its own; both through interrupt 61h.
#include <array>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime::system {

namespace {
constexpr std::array<std::uint8_t, 26> tone_codes = {0x00, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                                                     0x38, 0x39, 0x3A, 0x29, 0x3B, 0x3C, 0x3D, 0x0E, 0x3E,
                                                     0x2C, 0x3F, 0x04, 0x05, 0x25, 0x2F, 0x06, 0x07};
}  // namespace

void sound_note(Runtime& runtime) {
    auto& r = runtime.regs();
    const std::uint16_t duration = r.ax;
    const std::uint16_t note = r.bx;
    if (duration == 0 || note >= tone_codes.size()) return;
    r.ax = 0x1600;
    r.set_dl(tone_codes[note]);
    r.cx = duration;
    runtime.machine().call_interrupt(0x61);
}

void sound_string(Runtime& runtime) {
    auto& r = runtime.regs();
    const StringDescriptor text = string_entry(runtime);
    const std::uint16_t data_seg = r.ds;
    r.ax = 0x1700;
    r.ds = runtime.word(work_area::string_seg);
    r.si = text.offset;
    r.cx = text.length();
    runtime.machine().call_interrupt(0x61);
    r.ds = data_seg;
    pop_release(runtime);
}

}  // namespace runtime::system
