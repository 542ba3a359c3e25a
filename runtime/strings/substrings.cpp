// The substring functions LEFT$, MID$, RIGHT$ (80h, 81h, 82h, 87h) and the
// case conversions LCASE$, UCASE$ (7Fh, 8Dh): their arguments checked, a
// part of the top string copied into a new body, which takes the
// operand's place.  Integer arguments are signed words.
#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_arguments.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
using Conversion = std::uint8_t (*)(std::uint8_t);

std::uint8_t unchanged(std::uint8_t c) { return c; }
std::uint8_t to_lower(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? std::uint8_t(c + 0x20) : c; }
std::uint8_t to_upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? std::uint8_t(c - 0x20) : c; }

// `count` characters from position `from` (0-based) of the top string, so
// that from + count never exceeds its length.
struct Part {
    std::uint16_t from = 0;
    std::uint16_t count = 0;
};

// The new body is another block than the operand's, which still stands on the stack.
template <Conversion convert = unchanged>
void replace_by_part(Runtime& runtime, StringDescriptor operand, Part part) {
    StringSpace space = string_space(runtime);
    const std::uint16_t body = allocate_string(runtime, space, part.count);
    const auto from = std::uint16_t(operand.offset + part.from);
    if constexpr (convert == unchanged) {
        space.copy_characters(from, body, part.count);
    } else {
        platform::Memory& memory = runtime.memory();
        const std::uint16_t segment = runtime.word(work_area::string_seg);
        // A part that wraps nowhere is read and written in the host's bytes, in
        // the same order (a damaged descriptor may make the two overlap).
        const std::uint8_t* const source = memory.contiguous_bytes(segment, from, part.count);
        std::uint8_t* const target = memory.contiguous_bytes(segment, body, part.count);
        if (source && target) {
            for (std::uint16_t k = 0; k < part.count; ++k) target[k] = convert(source[k]);
        } else {
            for (std::uint16_t k = 0; k < part.count; ++k)
                memory.write8(segment, std::uint16_t(body + k), convert(memory.read8(segment, std::uint16_t(from + k))));
        }
    }
    replace_operands(runtime, space, 1, StringDescriptor::temporary(part.count, body));
}

// Characters from position p (from 1) to the end: none when p is beyond it.
Part from_position(std::uint16_t length, std::int16_t p) {
    const int count = std::max(0, int(length) - (p - 1));
    return {std::uint16_t(count == 0 ? 0 : p - 1), std::uint16_t(count)};
}
}  // namespace

void left(Runtime& runtime) {
    const std::int16_t n = checked_count(runtime, runtime.regs().ax);
    const StringDescriptor x = string_entry(runtime);
    replace_by_part(runtime, x, {0, std::uint16_t(std::min<int>(x.length(), n))});
}

void right(Runtime& runtime) {
    const std::int16_t n = checked_count(runtime, runtime.regs().ax);
    const StringDescriptor x = string_entry(runtime);
    const std::uint16_t count = std::uint16_t(std::min<int>(x.length(), n));
    replace_by_part(runtime, x, {std::uint16_t(x.length() - count), count});
}

void mid_from(Runtime& runtime) {
    const std::int16_t p = checked_position(runtime, runtime.regs().ax);
    const StringDescriptor x = string_entry(runtime);
    replace_by_part(runtime, x, from_position(x.length(), p));
}

void mid(Runtime& runtime) {
    const std::int16_t n = checked_count(runtime, runtime.regs().ax);
    const std::int16_t p = checked_position(runtime, runtime.regs().bx);
    const StringDescriptor x = string_entry(runtime);
    Part part = from_position(x.length(), p);
    part.count = std::uint16_t(std::min<int>(part.count, n));
    replace_by_part(runtime, x, part);
}

void lcase(Runtime& runtime) {
    const StringDescriptor x = string_entry(runtime);
    replace_by_part<to_lower>(runtime, x, {0, x.length()});
}

void ucase(Runtime& runtime) {
    const StringDescriptor x = string_entry(runtime);
    replace_by_part<to_upper>(runtime, x, {0, x.length()});
}

}  // namespace runtime
