#include "runtime/strings/string_stack.hpp"

#include <cstring>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

// The stack's room ends where `string_sp` itself lies.
constexpr std::uint16_t room_end = wa::string_sp;

bool stack_sound(std::uint16_t base, std::uint16_t sp) {
    return base >= wa::string_stack_bottom && base <= room_end && sp >= wa::string_stack_bottom && sp <= base &&
           (base - sp) % descriptor_size == 0;
}

// Out of line, so that the checks in front of nearly every string service stay small.
[[noreturn, gnu::cold, gnu::noinline]] void raise_damaged(Runtime& runtime) { runtime.raise(string_error::damaged); }

// The top entry's place and the count of entries, raising 242 when
// `string_sp` does not stand on an entry of the stack.
struct StackTop {
    std::uint16_t sp = 0;
    std::uint16_t depth = 0;
};

// (Inlined: every string service but a few starts with it.)
[[gnu::always_inline]] inline StackTop checked_top(Runtime& runtime) {
    const std::uint16_t sp = runtime.word(wa::string_sp);
    const std::uint16_t base = runtime.word(wa::string_stack_base);
    if (!stack_sound(base, sp)) [[unlikely]] raise_damaged(runtime);
    return {sp, std::uint16_t(unsigned(base - sp) / descriptor_size)};
}

// The real-number stack lies right below the 32 entries: a push beyond them is error 16.
[[gnu::always_inline]] inline std::uint16_t sp_for_push(Runtime& runtime) {
    const std::uint16_t sp = checked_top(runtime).sp;
    if (sp < wa::string_stack_bottom + descriptor_size) [[unlikely]] runtime.raise(string_error::stack_full);
    return std::uint16_t(sp - descriptor_size);
}
}  // namespace

std::vector<std::uint8_t> string_bytes(Runtime& runtime, StringDescriptor descriptor) {
    std::vector<std::uint8_t> bytes(descriptor.length());
    runtime.memory().read_block(runtime.word(wa::string_seg), descriptor.offset, bytes);
    return bytes;
}

StringText::StringText(Runtime& runtime, StringDescriptor descriptor) {
    const std::uint16_t segment = runtime.word(wa::string_seg);
    if (const std::uint8_t* at = runtime.memory().contiguous_bytes(segment, descriptor.offset, descriptor.length())) {
        bytes_ = {at, descriptor.length()};
    } else {
        wrapped_copy_ = string_bytes(runtime, descriptor);
        bytes_ = wrapped_copy_;
    }
}

void copy_characters(Runtime& runtime, std::uint16_t from, std::uint16_t to, std::uint16_t count) {
    auto& memory = runtime.memory();
    const std::uint16_t segment = runtime.word(wa::string_seg);
    // Where nothing wraps and no byte is written before it is read, one move does what the loop does.
    std::uint8_t* const target = memory.contiguous_bytes(segment, to, count);
    const std::uint8_t* const source = memory.contiguous_bytes(segment, from, count);
    if (target && source && (to <= from || to - from >= count)) {
        std::memmove(target, source, count);
        return;
    }
    const std::uint32_t base = platform::linear(segment, 0);
    for (std::uint16_t k = 0; k < count; ++k)
        memory.write8(base + std::uint16_t(to + k), memory.read8(base + std::uint16_t(from + k)));
}

std::uint16_t string_depth(Runtime& runtime) { return checked_top(runtime).depth; }

StringDescriptor string_entry(Runtime& runtime, std::uint16_t below) {
    const StackTop top = checked_top(runtime);
    if (top.depth <= below) raise_damaged(runtime);
    return read_descriptor(runtime, std::uint16_t(top.sp + below * descriptor_size));
}

StringOperands string_operands(Runtime& runtime) {
    const StackTop top = checked_top(runtime);
    if (top.depth < 2) raise_damaged(runtime);
    return {read_descriptor(runtime, std::uint16_t(top.sp + descriptor_size)), read_descriptor(runtime, top.sp)};
}

void replace_top_string(Runtime& runtime, StringDescriptor descriptor) {
    string_entry(runtime);
    write_descriptor(runtime, runtime.word(wa::string_sp), descriptor);
}

void push_string(Runtime& runtime, StringDescriptor descriptor) {
    const std::uint16_t sp = sp_for_push(runtime);
    runtime.set_word(wa::string_sp, sp);
    write_descriptor(runtime, sp, descriptor);
}

StringDescriptor pop_string_entry(Runtime& runtime) {
    const StackTop top = checked_top(runtime);
    if (top.depth == 0) raise_damaged(runtime);
    const StringDescriptor entry = read_descriptor(runtime, top.sp);
    runtime.set_word(wa::string_sp, std::uint16_t(top.sp + descriptor_size));
    return entry;
}

void push_new_string(Runtime& runtime, std::span<const std::uint8_t> characters) {
    if (characters.size() > string_block::size_mask) runtime.raise(string_error::too_long);
    const std::uint16_t length = std::uint16_t(characters.size());
    // Checked first, so that a full stack does not leave a body nobody owns.
    sp_for_push(runtime);
    const std::uint16_t offset = allocate_string(runtime, length);
    push_allocated(runtime, length, offset);
    runtime.memory().write_block(runtime.word(wa::string_seg), offset, characters);
}

void push_allocated(Runtime& runtime, std::uint16_t length, std::uint16_t offset) {
    push_string(runtime, StringDescriptor::temporary(length, offset));
}

void pop_release(Runtime& runtime) {
    const StringDescriptor top = pop_string_entry(runtime);
    if (!top.is_reference()) release_string(runtime, top.offset);
}

std::vector<std::uint8_t> pop_string(Runtime& runtime) {
    std::vector<std::uint8_t> bytes = string_bytes(runtime, string_entry(runtime));
    pop_release(runtime);
    return bytes;
}

void release_keep(Runtime& runtime) {
    const StringDescriptor top = string_entry(runtime);
    if (!top.is_reference()) release_string(runtime, top.offset);
}

void replace_operands(Runtime& runtime, std::uint16_t operands, StringDescriptor result) {
    const StackTop top = checked_top(runtime);
    if (top.depth < operands) raise_damaged(runtime);
    const std::uint16_t sp = top.sp;
    StringSpace space = string_space(runtime);
    for (std::uint16_t k = 0; k < operands; ++k) {
        const std::uint16_t at = std::uint16_t(sp + k * descriptor_size);
        const StringDescriptor operand = read_descriptor(runtime, at);
        const bool lowest = k + 1 == operands;
        if (!lowest) runtime.set_word(wa::string_sp, std::uint16_t(at + descriptor_size));
        if (!operand.is_reference()) {
            if (const std::uint16_t error = space.release(operand.offset); error != 0) runtime.raise(error);
        }
        if (lowest) write_descriptor(runtime, at, result);
    }
}

std::uint16_t release_all_temporaries(Runtime& runtime) {
    const std::uint16_t base = runtime.word(wa::string_stack_base);
    const std::uint16_t sp = runtime.word(wa::string_sp);
    std::uint16_t first_error = 0;
    if (stack_sound(base, sp)) {
        StringSpace space = string_space(runtime);
        for (std::uint16_t at = sp; at < base; at = std::uint16_t(at + descriptor_size)) {
            const StringDescriptor entry = read_descriptor(runtime, at);
            if (entry.is_reference()) continue;
            const std::uint16_t error = space.release(entry.offset);
            if (first_error == 0) first_error = error;
        }
    } else {
        first_error = string_error::damaged;
    }
    runtime.set_word(wa::string_sp, base);
    return first_error;
}

}  // namespace runtime
