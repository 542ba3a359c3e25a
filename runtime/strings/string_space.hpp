#pragma once
// The string space: one segment per program, tiled from offset 10h up to
// the top by boundary-tagged blocks, with a circular doubly linked list of
// free blocks through the sentinel block at offset 8.  StringSpace is a view
// of that segment in emulated memory; it holds no state of its own.
//
// A block of s data bytes (s < 8000h) takes s + 8 bytes: the head tag at +0,
// the free-list links at +2 (next) and +4 (previous), the characters from +6,
// the trailing tag at +6+s.  Both tags hold s, with bit 15 set while the
// block is in use.  A body's offset is always a block start + 6.
//
// Nothing here trusts the bookkeeping: every tag and link is checked before
// it decides a write, so damaged bookkeeping is error 242 (a double release
// among it) and no write ever lands outside the blocks below the top.
#include <cstdint>
#include <cstring>

#include "platform/memory.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_blocks.hpp"

namespace runtime {

namespace string_error {
constexpr std::uint16_t out_of_space = 14;  // no free block fits and the top has too little room
constexpr std::uint16_t too_long = 15;      // a result of 32768 characters or more
constexpr std::uint16_t stack_full = 16;    // a push onto a string stack that holds 32 entries
constexpr std::uint16_t damaged = 242;      // double release, tags that disagree, broken links
}  // namespace string_error

class StringSpace {
public:
    // `size_bytes` is the space's length, 10000h for a full segment.
    StringSpace(platform::Memory& memory, std::uint16_t segment, std::uint32_t size_bytes)
        : memory_(memory), segment_(segment), base_(platform::linear(segment, 0)), size_(size_bytes),
          bytes_(base_ + reach <= platform::memory_size ? memory.contiguous_bytes(segment, 0, 0x10000) : nullptr) {}

    // First fit through the free list, then the top; the length is taken modulo 32768.
    Allocation allocate(std::uint16_t length);
    // Gives a body back, merging it with free neighbours; 0, or 242 with nothing changed.
    std::uint16_t release(std::uint16_t offset);

    std::uint16_t segment() const { return segment_; }
    std::uint32_t size() const { return size_; }
    std::uint16_t free_count() const {
        return on_blocks([](auto blocks) { return blocks.free_count(); });
    }
    std::uint32_t top() const {
        return on_blocks([](auto blocks) { return blocks.top(); });
    }
    // Whether [offset, offset + length) lies inside the blocks below the top,
    // the only bytes a service may write through a descriptor.
    bool holds(std::uint16_t offset, std::uint16_t length) const;

    // The host bytes of [offset, offset + count) when they wrap nowhere, else null.
    std::uint8_t* host_bytes(std::uint16_t offset, std::uint16_t count) const {
        return bytes_ && std::uint32_t(offset) + count <= 0x10000 ? bytes_ + offset : nullptr;
    }
    // Copies `count` characters inside the space one after another from the
    // first, as the palmtop does: a target just above its source repeats the
    // source's leading bytes, and a range at the segment's end wraps to its start.
    // (The common case inline: every concatenation and substring copies.)
    void copy_characters(std::uint16_t from, std::uint16_t to, std::uint16_t count) const {
        // Where nothing wraps and no byte is written before it is read, one move does what the loop does.
        std::uint8_t* const target = host_bytes(to, count);
        const std::uint8_t* const source = host_bytes(from, count);
        if (target && source && (to <= from || to - from >= count)) [[likely]] {
            std::memmove(target, source, count);
            return;
        }
        copy_one_by_one(from, to, count);
    }

    // Offsets stay below 10000h for a write (each is checked against the top
    // first) and below `reach` for a read.
    std::uint16_t word(std::uint32_t offset) const {
        return on_blocks([offset](auto blocks) { return blocks.word(offset); });
    }

    // A tag or link the checks read lies below a block start under 10000h
    // plus a size under 8000h and the overhead.  Where that much memory
    // follows the segment's start, nothing the space reads wraps at 1 MiB,
    // and its words are read and written straight in the host's bytes.
    static constexpr std::uint32_t reach = 0x10000 + string_block::size_mask + 1 + string_block::overhead;

private:
    void copy_one_by_one(std::uint16_t from, std::uint16_t to, std::uint16_t count) const;

    template <typename Operation>
    auto on_blocks(Operation operation) const
        -> decltype(operation(string_blocks::Blocks(string_blocks::HostWords{}, 0))) {
        if (bytes_) [[likely]] return operation(string_blocks::Blocks(string_blocks::HostWords{bytes_}, size_));
        return on_wrapping_blocks(operation);
    }
    // Apart, so that the common case is not burdened with the other's registers.
    template <typename Operation>
    [[gnu::noinline, gnu::cold]] auto on_wrapping_blocks(Operation operation) const
        -> decltype(operation(string_blocks::Blocks(string_blocks::HostWords{}, 0))) {
        return operation(string_blocks::Blocks(string_blocks::WrappingWords{&memory_, base_}, size_));
    }

    platform::Memory& memory_;
    std::uint16_t segment_ = 0;
    std::uint32_t base_ = 0;  // linear address of the segment
    std::uint32_t size_ = 0;
    std::uint8_t* bytes_ = nullptr;  // the segment's bytes in the host, or null near the end of memory
};

// The running program's string space (`string_seg`, `string_space_size`).
// (Inline: a service takes it for every allocate and release.)
[[gnu::always_inline]] inline StringSpace string_space(Runtime& runtime) {
    static_assert(work_area::string_space_size == work_area::string_seg + 2);
    const auto [segment, size] = runtime.memory().read_words<2>(runtime.data_seg(), work_area::string_seg);
    return StringSpace(runtime.memory(), segment, size == 0 ? 0x10000 : size);
}

// allocate and release for services: a failure raises its error.  (Inline:
// nearly every string service makes one or the other; the raise is out of
// line, so that the checks in front stay small.)
[[noreturn, gnu::cold, gnu::noinline]] void raise_string_error(Runtime& runtime, std::uint16_t error);
inline std::uint16_t allocate_string(Runtime& runtime, StringSpace& space, std::uint16_t length) {
    const Allocation allocation = space.allocate(length);
    if (allocation.error != 0) [[unlikely]] raise_string_error(runtime, allocation.error);
    return allocation.offset;
}
inline std::uint16_t allocate_string(Runtime& runtime, std::uint16_t length) {
    StringSpace space = string_space(runtime);
    return allocate_string(runtime, space, length);
}
inline void release_string(Runtime& runtime, std::uint16_t offset) {
    if (const std::uint16_t error = string_space(runtime).release(offset); error != 0) [[unlikely]]
        raise_string_error(runtime, error);
}

}  // namespace runtime
