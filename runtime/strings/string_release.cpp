// release(p): the block at p - 6 becomes free.  A block at the top lowers
// the top (with a free block below it); otherwise it merges with a free
// neighbour below and then above, or with one above, or joins the end of
// the free list, so free blocks are reused in the order they were released.
// Every tag and link the release will use is checked before anything is
// written.
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

template <typename Words>
std::uint16_t string_blocks::Blocks<Words>::release(std::uint16_t offset) const {
    namespace blk = string_block;
    constexpr std::uint16_t damaged = string_error::damaged;
    constexpr std::uint32_t merge_limit = 0x8000;
    if (offset == 0) return 0;
    const std::uint32_t top = this->top();
    const std::uint16_t free = free_count();
    if (!top_sound(top, free) || offset < string_space_header::size + blk::data) return damaged;

    const std::uint32_t block = offset - blk::data;
    const std::uint16_t head = word(block);
    if ((head & blk::in_use) == 0) return damaged;
    const std::uint16_t s = head & blk::size_mask;
    const std::uint32_t end = block + s + blk::overhead;
    if (end > top || word(block + blk::data + s) != head) return damaged;

    // The neighbours: the trailing tag below the block, the head tag above it.
    const std::uint16_t below_tag = word(block - 2);
    const bool below_free = (below_tag & blk::in_use) == 0;
    const std::uint32_t below = block - blk::overhead - below_tag;
    if (below_free && (block < std::uint32_t(blk::overhead) + below_tag || !is_free_block(below, top)))
        return damaged;
    const bool above_free = end < top && (word(end) & blk::in_use) == 0;
    if (above_free && !is_free_block(end, top)) return damaged;
    const std::uint16_t above_size = above_free ? word(end) : 0;

    const bool at_top = end == top;
    const bool into_below = below_free && std::uint32_t(below_tag) + blk::overhead + s < merge_limit;
    const bool with_above = above_free && std::uint32_t(s) + blk::overhead + above_size < merge_limit;
    const bool appended = !at_top && !into_below && !with_above;
    if (appended && !is_link(previous(string_space_header::sentinel), top)) return damaged;

    set_tags(block, s);

    if (at_top) {
        std::uint32_t new_top = block;
        if (below_free) {
            unlink(below);
            new_top = below;
        }
        set_top(new_top, free + (top - new_top));
        return 0;
    }
    if (into_below) {
        const std::uint16_t combined = std::uint16_t(below_tag + blk::overhead + s);
        set_tags(below, combined);
        if (above_free && std::uint32_t(combined) + blk::overhead + above_size < merge_limit) {
            unlink(end);
            set_tags(below, std::uint16_t(combined + blk::overhead + above_size));
        }
        return 0;
    }
    if (with_above) {
        // The merged block takes the upper block's place in the list.
        const std::uint16_t after = next(end);
        const std::uint16_t before = previous(end);
        set_tags(block, std::uint16_t(s + blk::overhead + above_size));
        set_word(block + blk::next_link, after);
        set_word(block + blk::previous_link, before);
        set_word(before + blk::next_link, std::uint16_t(block));
        set_word(after + blk::previous_link, std::uint16_t(block));
        return 0;
    }
    append_to_free_list(block);
    return 0;
}

std::uint16_t StringSpace::release(std::uint16_t offset) {
    return on_blocks([offset](auto blocks) { return blocks.release(offset); });
}

}  // namespace runtime
