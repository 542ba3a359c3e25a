// Services 22h, 23h, 24h, 45h and 4Ah: strings between variables, constants,
// the scratch buffer and the string stack.
#include <array>
#include <span>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_services.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

// The characters of a counted string (a length byte, then at most 255 characters).
class CountedString {
public:
    CountedString(Runtime& runtime, std::uint16_t segment, std::uint16_t at)
        : length_(runtime.memory().read8(segment, at)) {
        runtime.memory().read_block(segment, std::uint16_t(at + 1), std::span(characters_.data(), length_));
    }
    std::span<const std::uint8_t> bytes() const { return {characters_.data(), length_}; }

private:
    std::uint8_t length_ = 0;
    std::array<std::uint8_t, 255> characters_;  // left unset: only the first length_, which the constructor fills, are read
};
}  // namespace

void push_string_var(Runtime& runtime) {
    const StringDescriptor variable = read_descriptor(runtime, runtime.regs().si);
    push_string(runtime, {std::uint16_t(variable.length_word | 0x8000), variable.offset});
}

void push_scratch_string(Runtime& runtime) {
    push_new_string(runtime, CountedString(runtime, runtime.data_seg(), wa::scratch).bytes());
}

void push_string_const(Runtime& runtime) {
    const std::uint16_t at = std::uint16_t(runtime.word(wa::constant_area_offset) + runtime.regs().si);
    push_new_string(runtime, CountedString(runtime, runtime.word(wa::code_base_seg), at).bytes());
}

void free_string_var(Runtime& runtime) {
    // A FIELD variable's characters lie in a record buffer the variable does not own.
    const StringDescriptor variable = read_descriptor(runtime, runtime.regs().si);
    if (!variable.is_reference()) release_string(runtime, variable.offset);
}

void assign_string(Runtime& runtime) {
    const std::uint16_t at = runtime.regs().si;
    const StringDescriptor previous = read_descriptor(runtime, at);
    StringDescriptor value = string_entry(runtime);
    StringSpace space = string_space(runtime);
    if (value.is_reference()) {
        // Copied while the source is intact, so a$ = a$ copies before the old body goes.
        const std::uint16_t copy = allocate_string(runtime, space, value.length());
        space.copy_characters(value.offset, copy, value.length());
        value = StringDescriptor::temporary(value.length(), copy);
    }
    pop_string_entry(runtime);
    write_descriptor(runtime, at, value);
    if (previous.is_reference()) return;
    if (const std::uint16_t error = space.release(previous.offset); error != 0) raise_string_error(runtime, error);
}

}  // namespace runtime
