// COMMAND$ (79h), CHR$ (78h) and STRING$ of a character code (8Ah).
#include <vector>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime::system {

namespace {
constexpr std::uint16_t tail_length = 0x80;  // in the PSP; the text follows
constexpr std::uint16_t longest_tail = 0x7F;
}  // namespace

void command_str(Runtime& runtime) {
    const std::uint16_t psp = runtime.word(work_area::psp_seg);
    auto& memory = runtime.memory();
    // The cap keeps the read inside the 256 bytes of the PSP: text from 81h, at most 7Fh
    // characters, ends at FFh even if the length byte is larger.
    const std::uint16_t length = std::min<std::uint16_t>(memory.read8(psp, tail_length), longest_tail);
    std::uint16_t first = 0;
    while (first < length && memory.read8(psp, std::uint16_t(tail_length + 1 + first)) == ' ') ++first;
    // Only leading spaces are dropped; a tail of nothing but spaces leaves first equal to length
    // and gives an empty string.
    std::vector<std::uint8_t> rest(length - first);
    memory.read_block(psp, std::uint16_t(tail_length + 1 + first), rest);
    push_new_string(runtime, rest);
}

void chr(Runtime& runtime) {
    const std::uint16_t code = runtime.regs().ax;
    // Checked before the narrowing below, which would turn 256 into character 0.
    if (code > 0xFF) runtime.raise(bad_argument);
    const std::uint8_t character[] = {std::uint8_t(code)};
    push_new_string(runtime, character);
}

void string_chars(Runtime& runtime) {
    const auto& r = runtime.regs();
    const std::uint16_t code = r.ax;
    // The count is checked before the code, so it decides the error when both are bad. It must not
    // be negative, or the size_t cast below would ask for a huge vector.
    const std::int16_t count = checked_count(runtime, r.bx);
    if (code > 0xFF) runtime.raise(bad_argument);
    push_new_string(runtime, std::vector<std::uint8_t>(std::size_t(count), std::uint8_t(code)));
}

}  // namespace runtime::system
