// allocate(n): first fit through the free list, a split carved from the
// upper end of the block, or a new block at the top.
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

Allocation StringSpace::allocate(std::uint16_t length) {
    namespace blk = string_block;
    const std::uint16_t n = length & blk::size_mask;
    if (n == 0) return {};
    if (!header_sound()) return {0, string_error::damaged};

    std::uint32_t blocks_left = most_free_blocks();
    for (std::uint32_t block = next(string_space_header::sentinel); block != string_space_header::sentinel;
         block = next(block)) {
        if (blocks_left-- == 0 || !is_free_block(block)) return {0, string_error::damaged};
        const std::uint16_t s = word(block);
        if (s < n) continue;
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

    const std::uint32_t needed = std::uint32_t(n) + blk::overhead;
    if (free_count() < needed) return {0, string_error::out_of_space};
    const std::uint32_t block = top();
    set_tags(block, std::uint16_t(n | blk::in_use));
    set_top(block + needed, free_count() - needed);
    return {std::uint16_t(block + blk::data)};
}

}  // namespace runtime
