// allocate(n): first fit through the free list, a split carved from the
// upper end of the block, or a new block at the top.
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

template <typename Words>
Allocation string_blocks::Blocks<Words>::allocate(std::uint16_t length) const {
    namespace blk = string_block;
    const std::uint16_t n = length & blk::size_mask;
    if (n == 0) return {};
    const std::uint32_t top = this->top();
    if (top > size_) return {0, string_error::damaged};

    // A damaged list that never comes back to the sentinel ends after as many blocks as could fit.
    std::uint32_t blocks_left = top / blk::overhead;
    std::uint32_t block = next(string_space_header::sentinel);
    for (; block != string_space_header::sentinel; block = next(block)) {
        if (blocks_left-- == 0 || !is_link(block, top)) return {0, string_error::damaged};
        const std::uint16_t s = word(block);
        if ((s & blk::in_use) != 0 || block + blk::overhead + s > top) return {0, string_error::damaged};
        if (s >= n) break;
    }
    if (block != string_space_header::sentinel) {
        if (!is_free_block(block, top)) return {0, string_error::damaged};
        const std::uint16_t s = word(block);
        if (s - n >= blk::split_minimum) {
            // The free block keeps its place and its links; the new one lies above it.
            const std::uint16_t kept = std::uint16_t(s - n - blk::overhead);
            set_tags(block, kept);
            const std::uint32_t carved = block + kept + blk::overhead;
            set_tags(carved, std::uint16_t(n | blk::in_use));
            return {std::uint16_t(carved + blk::data)};
        }
        set_tags(block, std::uint16_t(s | blk::in_use));
        unlink(block);
        return {std::uint16_t(block + blk::data)};
    }

    const std::uint16_t free = free_count();
    if (!top_sound(top, free)) return {0, string_error::damaged};
    const std::uint32_t needed = std::uint32_t(n) + blk::overhead;
    if (free < needed) return {0, string_error::out_of_space};
    set_tags(top, std::uint16_t(n | blk::in_use));
    set_top(top + needed, free - needed);
    return {std::uint16_t(top + blk::data)};
}

Allocation StringSpace::allocate(std::uint16_t length) {
    return on_blocks([length](auto blocks) { return blocks.allocate(length); });
}

}  // namespace runtime
