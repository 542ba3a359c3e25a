#pragma once
// The block bookkeeping of a string space (see string_space.hpp) over the
// space's words, which StringSpace reaches one of two ways: straight in the
// host's bytes, or, for a segment near the end of memory, through accesses
// that wrap at 1 MiB.  One template for both, so that neither pays a test
// on every word.
#include <cstdint>

#include "platform/memory.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace string_block {
constexpr std::uint16_t in_use = 0x8000;
constexpr std::uint16_t size_mask = 0x7FFF;
constexpr std::uint16_t next_link = 2;
constexpr std::uint16_t previous_link = 4;
constexpr std::uint16_t data = 6;      // from the block start to its characters
constexpr std::uint16_t overhead = 8;  // head tag, links, trailing tag
constexpr std::uint16_t split_minimum = 10;  // a smaller remainder is handed out with the block
}  // namespace string_block

struct Allocation {
    std::uint16_t offset = 0;  // of the characters; 0 for an empty string, which has no block
    std::uint16_t error = 0;   // 0, or 14 (nothing changed), or 242
};

namespace string_blocks {

// Words in the host's bytes (the string stack's area uses them too).
struct HostWords {
    std::uint8_t* bytes;  // of the segment's start
    std::uint16_t word(std::uint32_t offset) const { return platform::Memory::load16(bytes + offset); }
    void set_word(std::uint32_t offset, std::uint16_t value) const { platform::Memory::store16(bytes + offset, value); }
};

struct WrappingWords {
    platform::Memory* memory;
    std::uint32_t base;  // linear address of the segment
    std::uint16_t word(std::uint32_t offset) const { return memory->read16(base + offset); }
    void set_word(std::uint32_t offset, std::uint16_t value) const { memory->write16(base + offset, value); }
};

// Nothing here trusts the bookkeeping: every tag and link is checked before
// it decides a write.
template <typename Words>
class Blocks {
public:
    Blocks(Words words, std::uint32_t size) : words_(words), size_(size) {}

    // (Inlined into StringSpace's one call of each.)
    [[gnu::always_inline]] inline Allocation allocate(std::uint16_t length) const;
    [[gnu::always_inline]] inline std::uint16_t release(std::uint16_t offset) const;

    std::uint16_t word(std::uint32_t offset) const { return words_.word(offset); }
    std::uint16_t free_count() const { return word(string_space_header::free_at_top); }
    // A top below 10h cannot occur, so 0 is the end of a full 64 KB segment.
    std::uint32_t top() const {
        const std::uint16_t top = word(string_space_header::first_free_offset);
        return top == 0 ? 0x10000 : top;
    }

private:
    void set_word(std::uint32_t offset, std::uint16_t value) const { words_.set_word(offset, value); }
    void set_top(std::uint32_t top, std::uint32_t free_count) const {
        set_word(string_space_header::first_free_offset, std::uint16_t(top));
        set_word(string_space_header::free_at_top, std::uint16_t(free_count));
    }
    void set_tags(std::uint32_t block, std::uint16_t tag) const {
        set_word(block, tag);
        set_word(block + string_block::data + (tag & string_block::size_mask), tag);
    }
    std::uint16_t next(std::uint32_t block) const { return word(block + string_block::next_link); }
    std::uint16_t previous(std::uint32_t block) const { return word(block + string_block::previous_link); }

    // The checks get the top and the free count as read once by the operation.
    bool top_sound(std::uint32_t top, std::uint16_t free_count) const {
        return top >= string_space_header::size && top + free_count == size_;
    }
    // The sentinel, or a block start with room for a block below the top.
    static bool is_link(std::uint32_t block, std::uint32_t top) {
        return block == string_space_header::sentinel ||
               (block >= string_space_header::size && block + string_block::overhead <= top);
    }
    bool is_free_block(std::uint32_t block, std::uint32_t top) const {
        if (block == string_space_header::sentinel || !is_link(block, top)) return false;
        const std::uint16_t tag = word(block);
        return (tag & string_block::in_use) == 0 && block + string_block::overhead + tag <= top &&
               word(block + string_block::data + tag) == tag && is_link(next(block), top) &&
               is_link(previous(block), top);
    }
    void unlink(std::uint32_t block) const {
        const std::uint16_t after = next(block);
        const std::uint16_t before = previous(block);
        set_word(before + string_block::next_link, after);
        set_word(after + string_block::previous_link, before);
    }
    void append_to_free_list(std::uint32_t block) const {
        const std::uint16_t last = previous(string_space_header::sentinel);
        set_word(block + string_block::next_link, string_space_header::sentinel);
        set_word(block + string_block::previous_link, last);
        set_word(last + string_block::next_link, std::uint16_t(block));
        set_word(string_space_header::sentinel + string_block::previous_link, std::uint16_t(block));
    }

    Words words_;
    std::uint32_t size_;
};

}  // namespace string_blocks
}  // namespace runtime
