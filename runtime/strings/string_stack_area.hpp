#pragma once
// The string stack's own words in the work area, the check of its top, and
// the helpers of string_stack.hpp that nearly every string service calls,
// inline.  (string_stack.hpp includes this at its end.)
#include <cstdint>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace string_stack_area {
namespace wa = work_area;

// The stack's room ends where `string_sp` itself lies.
inline constexpr std::uint16_t room_end = wa::string_sp;

inline bool stack_sound(std::uint16_t base, std::uint16_t sp) {
    return base >= wa::string_stack_bottom && base <= room_end && sp >= wa::string_stack_bottom && sp <= base &&
           (base - sp) % descriptor_size == 0;
}

[[noreturn]] inline void raise_damaged(Runtime& runtime) { raise_string_error(runtime, string_error::damaged); }

// The part of the work area the stack keeps: its entries, `string_sp` and
// `string_stack_base`.  A string service reads and writes several of its
// words, straight in the host's bytes unless DS lies so near the end of
// memory that the area wraps.
class StackArea {
public:
    explicit StackArea(Runtime& runtime)
        : runtime_(runtime), bytes_(runtime.memory().contiguous_bytes(runtime.data_seg(), 0, end)) {}

    Runtime& runtime() const { return runtime_; }
    std::uint16_t word(std::uint16_t at) const {
        if (bytes_) [[likely]] return string_blocks::HostWords{bytes_}.word(at);
        return runtime_.word(at);
    }
    void set_word(std::uint16_t at, std::uint16_t value) {
        if (bytes_) [[likely]] return string_blocks::HostWords{bytes_}.set_word(at, value);
        runtime_.set_word(at, value);
    }
    // An entry, at an offset checked to lie on the stack.
    StringDescriptor entry(std::uint16_t at) const {
        return {word(at), word(std::uint16_t(at + 2))};
    }
    void set_entry(std::uint16_t at, StringDescriptor descriptor) {
        set_word(at, descriptor.length_word);
        set_word(std::uint16_t(at + 2), descriptor.offset);
    }

private:
    static constexpr std::uint16_t end = wa::string_stack_base + 2;
    Runtime& runtime_;
    std::uint8_t* bytes_;
};

// The top entry's place and the count of entries, raising 242 when
// `string_sp` does not stand on an entry of the stack.
struct StackTop {
    std::uint16_t sp = 0;
    std::uint16_t depth = 0;
};

// (Inlined: every string service but a few starts with it.)
[[gnu::always_inline]] inline StackTop checked_top(const StackArea& area) {
    const std::uint16_t sp = area.word(wa::string_sp);
    const std::uint16_t base = area.word(wa::string_stack_base);
    if (!stack_sound(base, sp)) [[unlikely]] raise_damaged(area.runtime());
    return {sp, std::uint16_t(unsigned(base - sp) / descriptor_size)};
}

// The real-number stack lies right below the 32 entries: a push beyond them is error 16.
[[gnu::always_inline]] inline std::uint16_t sp_for_push(const StackArea& area) {
    const std::uint16_t sp = checked_top(area).sp;
    if (sp < wa::string_stack_bottom + descriptor_size) [[unlikely]] area.runtime().raise(string_error::stack_full);
    return std::uint16_t(sp - descriptor_size);
}

}  // namespace string_stack_area

inline StringDescriptor string_entry(Runtime& runtime, std::uint16_t below) {
    const string_stack_area::StackArea area(runtime);
    const string_stack_area::StackTop top = checked_top(area);
    if (top.depth <= below) string_stack_area::raise_damaged(runtime);
    return area.entry(std::uint16_t(top.sp + below * descriptor_size));
}

inline StringOperands string_operands(Runtime& runtime) {
    const string_stack_area::StackArea area(runtime);
    const string_stack_area::StackTop top = checked_top(area);
    if (top.depth < 2) string_stack_area::raise_damaged(runtime);
    return {area.entry(std::uint16_t(top.sp + descriptor_size)), area.entry(top.sp)};
}

inline void push_string(Runtime& runtime, StringDescriptor descriptor) {
    string_stack_area::StackArea area(runtime);
    const std::uint16_t sp = sp_for_push(area);
    area.set_word(work_area::string_sp, sp);
    area.set_entry(sp, descriptor);
}

inline StringDescriptor pop_string_entry(Runtime& runtime) {
    string_stack_area::StackArea area(runtime);
    const string_stack_area::StackTop top = checked_top(area);
    if (top.depth == 0) string_stack_area::raise_damaged(runtime);
    const StringDescriptor entry = area.entry(top.sp);
    area.set_word(work_area::string_sp, std::uint16_t(top.sp + descriptor_size));
    return entry;
}

}  // namespace runtime
