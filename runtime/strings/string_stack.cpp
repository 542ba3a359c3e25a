/*
 * Moves descriptors on and off the string stack and keeps the bodies they own in the string space
 * in step. The stack grows downwards: string_sp marks the top entry, and a pop raises it towards
 * string_stack_base. A reference entry owns no body, so every release here skips it. Pops move
 * string_sp past an entry before its body goes, so an error raised by the release does not leave
 * that entry on the stack.
 */
#include "runtime/strings/string_stack.hpp"

#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

namespace {
namespace wa = work_area;
using string_stack_area::checked_top;
using string_stack_area::raise_damaged;
using string_stack_area::sp_for_push;
using string_stack_area::stack_sound;
using string_stack_area::StackArea;
using string_stack_area::StackTop;
}  // namespace

// Returns a copy, which stays valid after the string is released or its space reused.
std::vector<std::uint8_t> string_bytes(Runtime& runtime, StringDescriptor descriptor) {
    std::vector<std::uint8_t> bytes(descriptor.length());
    runtime.memory().read_block(runtime.word(wa::string_seg), descriptor.offset, bytes);
    return bytes;
}

StringText::StringText(Runtime& runtime, StringDescriptor descriptor) {
    const std::uint16_t segment = runtime.word(wa::string_seg);
    // Views the characters in place when they are contiguous, so the text must be used before its
    // bytes change; string_compare pops its operands only after comparing.
    if (const std::uint8_t* at = runtime.memory().contiguous_bytes(segment, descriptor.offset, descriptor.length())) {
        bytes_ = {at, descriptor.length()};
    } else {
        wrapped_copy_ = string_bytes(runtime, descriptor);
        bytes_ = wrapped_copy_;
    }
}

std::uint16_t string_depth(Runtime& runtime) { return checked_top(StackArea(runtime)).depth; }

// The old entry's body is not released here; a caller such as string_fill_str does that first with
// release_keep.
void replace_top_string(Runtime& runtime, StringDescriptor descriptor) {
    StackArea area(runtime);
    const StackTop top = checked_top(area);
    if (top.depth == 0) raise_damaged(runtime);
    area.set_entry(top.sp, descriptor);
}

void push_new_string(Runtime& runtime, std::span<const std::uint8_t> characters) {
    // The allocator takes lengths modulo 32768, so a longer text would get a body too small for
    // it.
    if (characters.size() > string_block::size_mask) runtime.raise(string_error::too_long);
    const std::uint16_t length = std::uint16_t(characters.size());
    // Checked first, so that a full stack does not leave a body nobody owns;
    // the allocation writes only in the string space, so the place stays the
    // stack's next entry, as for replace_operands.
    StackArea area(runtime);
    const std::uint16_t sp = sp_for_push(area);
    StringSpace space = string_space(runtime);
    const std::uint16_t offset = allocate_string(runtime, space, length);
    // The stack pointer moves only now, so an allocation that raises leaves the stack as it was.
    area.set_word(wa::string_sp, sp);
    area.set_entry(sp, StringDescriptor::temporary(length, offset));
    // A body lies below the space's top, so only the end of memory can make it wrap.
    if (std::uint8_t* const body = space.host_bytes(offset, length)) [[likely]] {
        std::copy(characters.begin(), characters.end(), body);
    } else {
        runtime.memory().write_block(space.segment(), offset, characters);
    }
}

void push_allocated(Runtime& runtime, std::uint16_t length, std::uint16_t offset) {
    push_string(runtime, StringDescriptor::temporary(length, offset));
}

namespace {
// The top `count` entries popped and their temporaries released, each entry
// popped before its body goes.  A release writes only in the string space,
// so the entries below stay where the first look found them.  (A template:
// one pop is the common case and keeps no loop.)
template <std::uint16_t count>
void pop_release_entries(Runtime& runtime) {
    StackArea area(runtime);
    const StackTop top = checked_top(area);
    for (std::uint16_t k = 0; k < count; ++k) {
        // Tested per entry: with one entry and a count of 2, the first is already popped and
        // released when this raises.
        if (k == top.depth) raise_damaged(runtime);
        const auto at = std::uint16_t(top.sp + k * descriptor_size);
        const StringDescriptor entry = area.entry(at);
        area.set_word(wa::string_sp, std::uint16_t(at + descriptor_size));
        if (!entry.is_reference()) release_string(runtime, entry.offset);
    }
}
}  // namespace

void pop_release(Runtime& runtime) { pop_release_entries<1>(runtime); }

void pop_release_operands(Runtime& runtime) { pop_release_entries<2>(runtime); }

std::vector<std::uint8_t> pop_string(Runtime& runtime) {
    // Copied out before the release, which may change or free the body.
    std::vector<std::uint8_t> bytes = string_bytes(runtime, string_entry(runtime));
    pop_release(runtime);
    return bytes;
}

// The entry stays on the stack with its body gone, so the caller must overwrite it before anything
// pops it and releases the body a second time.
void release_keep(Runtime& runtime) {
    const StringDescriptor top = string_entry(runtime);
    if (!top.is_reference()) release_string(runtime, top.offset);
}

void replace_operands(Runtime& runtime, std::uint16_t operands, StringDescriptor result) {
    StringSpace space = string_space(runtime);
    replace_operands(runtime, space, operands, result);
}

void replace_operands(Runtime& runtime, StringSpace& space, std::uint16_t operands, StringDescriptor result) {
    StackArea area(runtime);
    const StackTop top = checked_top(area);
    // Checked for all operands at once, so a short stack raises before any body is released.
    if (top.depth < operands) raise_damaged(runtime);
    if (operands == 0) return;
    const auto release = [&](StringDescriptor operand) {
        if (operand.is_reference()) return;
        if (const std::uint16_t error = space.release(operand.offset); error != 0) raise_string_error(runtime, error);
    };
    // The deepest operand, whose place the result takes: for two operands, one descriptor above
    // string_sp.
    const auto lowest = std::uint16_t(top.sp + (operands - 1) * descriptor_size);
    for (std::uint16_t at = top.sp; at != lowest; at = std::uint16_t(at + descriptor_size)) {
        const StringDescriptor operand = area.entry(at);
        area.set_word(wa::string_sp, std::uint16_t(at + descriptor_size));
        release(operand);
    }
    // Released without a pop, since the result overwrites this entry; no push is needed, so a full
    // stack cannot fail here.
    release(area.entry(lowest));
    area.set_entry(lowest, result);
}

// Returns the first error instead of raising it, and goes on releasing the remaining entries after
// a failure.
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
    // Emptied in either case; when the stack is unsound its entries are not read and no body is
    // released.
    runtime.set_word(wa::string_sp, base);
    return first_error;
}

}  // namespace runtime
