#pragma once
// String descriptors and the string stack: what every subsystem uses to take
// string arguments and give string results.
//
// The string stack is a stack of descriptors in the work area, growing down
// from `string_stack_base` (0318h) with its top entry at `string_sp`; it has
// room for 32 entries.  An entry with bit 15 of its length word clear is a
// temporary that owns its body; with bit 15 set it refers to a variable's
// body, which popping leaves alone.
//
// A service that takes a string reads the top entry, checks its other
// arguments, and only then pops it (`pop_release`, or `pop_string` for the
// bytes); a service that gives a string pushes a new temporary
// (`push_new_string`), or fills a body it allocated itself and pushes that
// (`push_allocated`).  Failures raise their error: 14 no room, 16 a full
// string stack, 242 damaged bookkeeping (also an empty or broken stack).
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/dispatch/runtime.hpp"

namespace runtime {

class StringSpace;

struct StringDescriptor {
    std::uint16_t length_word = 0;  // bits 0-14 the length, bit 15 the reference flag
    std::uint16_t offset = 0;       // of the characters in the string space; 0 = no body

    std::uint16_t length() const { return length_word & 0x7FFF; }
    bool is_reference() const { return (length_word & 0x8000) != 0; }
    static StringDescriptor temporary(std::uint16_t length, std::uint16_t offset) { return {length, offset}; }
    friend bool operator==(const StringDescriptor&, const StringDescriptor&) = default;
};

constexpr std::uint16_t string_stack_entries = 32;
constexpr std::uint16_t descriptor_size = 4;

// A descriptor in the data segment (a string variable, a string-stack entry).
// (Inline: nearly every string service moves several.)
inline StringDescriptor read_descriptor(Runtime& runtime, std::uint16_t at) {
    const auto words = runtime.memory().read_words<2>(runtime.data_seg(), at);
    return {words[0], words[1]};
}
inline void write_descriptor(Runtime& runtime, std::uint16_t at, StringDescriptor descriptor) {
    runtime.memory().write_words(runtime.data_seg(), at, descriptor.length_word, descriptor.offset);
}

// The characters of a string, read from the string space.
std::vector<std::uint8_t> string_bytes(Runtime& runtime, StringDescriptor descriptor);
// The characters of a string where they lie in the string space, for as long
// as nothing changes the body (copied only when it wraps at the segment's end).
class StringText {
public:
    StringText(Runtime& runtime, StringDescriptor descriptor);
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> wrapped_copy_;
    std::span<const std::uint8_t> bytes_;
};

// The number of entries on the string stack (242 when `string_sp` is broken).
std::uint16_t string_depth(Runtime& runtime);
// The entry `below` places under the top, still on the stack (242 when there is none).
inline StringDescriptor string_entry(Runtime& runtime, std::uint16_t below = 0);
// The two operands of a binary string function: a$ below, b$ on top (242 when there are fewer).
struct StringOperands {
    StringDescriptor left;   // a$
    StringDescriptor right;  // b$
};
inline StringOperands string_operands(Runtime& runtime);
// Overwrites the top entry (a result taking its operand's place).
void replace_top_string(Runtime& runtime, StringDescriptor descriptor);

inline void push_string(Runtime& runtime, StringDescriptor descriptor);
inline StringDescriptor pop_string_entry(Runtime& runtime);

// allocate, push as a temporary, copy the characters (at most 32767).
void push_new_string(Runtime& runtime, std::span<const std::uint8_t> characters);
// Pushes a temporary whose body the caller has allocated and filled.
void push_allocated(Runtime& runtime, std::uint16_t length, std::uint16_t offset);

// Pops the top entry and releases its body if it is a temporary.  The
// released characters stay readable until the next allocation.
void pop_release(Runtime& runtime);
// pop_release twice: b$ and then a$ of a binary function.
void pop_release_operands(Runtime& runtime);
// The top entry's characters, then pop_release.
std::vector<std::uint8_t> pop_string(Runtime& runtime);
// Releases the top entry's body if it is a temporary and keeps the entry,
// which the caller then overwrites with its result.
void release_keep(Runtime& runtime);
// A result in the place of its `operands` top entries: those above the
// lowest popped and released, the lowest released (release_keep) and
// overwritten with the result.  A service that has the string space at hand
// for its result's body passes it on.
void replace_operands(Runtime& runtime, std::uint16_t operands, StringDescriptor result);
void replace_operands(Runtime& runtime, StringSpace& space, std::uint16_t operands, StringDescriptor result);

// The error path: every temporary released, the stack made empty.  Never
// raises; answers the first release failure (0 when there was none).
std::uint16_t release_all_temporaries(Runtime& runtime);

}  // namespace runtime

// The definitions of those marked inline.
#include "runtime/strings/string_stack_area.hpp"
