#include "runtime/strings/string_space.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace hdr = string_space_header;
namespace blk = string_block;
}  // namespace

std::uint16_t StringSpace::free_count() const { return word(hdr::free_at_top); }

std::uint32_t StringSpace::top() const {
    // A top below 10h cannot occur, so 0 is the end of a full 64 KB segment.
    const std::uint16_t top = word(hdr::first_free_offset);
    return top == 0 ? 0x10000 : top;
}

void StringSpace::set_top(std::uint32_t top, std::uint32_t free_count) {
    set_word(hdr::first_free_offset, std::uint16_t(top));
    set_word(hdr::free_at_top, std::uint16_t(free_count));
}

void StringSpace::set_tags(std::uint32_t block, std::uint16_t tag) {
    set_word(block, tag);
    set_word(block + blk::data + (tag & blk::size_mask), tag);
}

bool StringSpace::holds(std::uint16_t offset, std::uint16_t length) const {
    if (length == 0) return true;
    return offset >= hdr::size + blk::data && std::uint32_t(offset) + length + 2 <= top();
}

bool StringSpace::header_sound() const {
    const std::uint32_t t = top();
    if (t < hdr::size || t > size_ || t + free_count() != size_) return false;
    const std::uint16_t first = next(hdr::sentinel);
    const std::uint16_t last = previous(hdr::sentinel);
    return is_link(first) && is_link(last) && previous(first) == hdr::sentinel && next(last) == hdr::sentinel;
}

bool StringSpace::is_link(std::uint32_t block) const {
    return block == hdr::sentinel || (block >= hdr::size && block + blk::overhead <= top());
}

bool StringSpace::is_free_block(std::uint32_t block) const {
    if (block == hdr::sentinel || !is_link(block)) return false;
    const std::uint16_t tag = word(block);
    if ((tag & blk::in_use) != 0 || block + blk::overhead + tag > top() || word(block + blk::data + tag) != tag)
        return false;
    const std::uint16_t after = next(block);
    const std::uint16_t before = previous(block);
    return is_link(after) && is_link(before) && previous(after) == block && next(before) == block;
}

std::uint32_t StringSpace::most_free_blocks() const { return (top() - hdr::size) / blk::overhead; }

void StringSpace::unlink(std::uint32_t block) {
    const std::uint16_t after = next(block);
    const std::uint16_t before = previous(block);
    set_word(before + blk::next_link, after);
    set_word(after + blk::previous_link, before);
}

void StringSpace::append_to_free_list(std::uint32_t block) {
    const std::uint16_t last = previous(hdr::sentinel);
    set_word(block + blk::next_link, hdr::sentinel);
    set_word(block + blk::previous_link, last);
    set_word(last + blk::next_link, std::uint16_t(block));
    set_word(hdr::sentinel + blk::previous_link, std::uint16_t(block));
}

StringSpace string_space(Runtime& runtime) {
    const std::uint16_t size = runtime.word(work_area::string_space_size);
    return StringSpace(runtime.memory(), runtime.word(work_area::string_seg), size == 0 ? 0x10000 : size);
}

std::uint16_t allocate_string(Runtime& runtime, std::uint16_t length) {
    const Allocation allocation = string_space(runtime).allocate(length);
    if (allocation.error != 0) runtime.raise(allocation.error);
    return allocation.offset;
}

void release_string(Runtime& runtime, std::uint16_t offset) {
    if (const std::uint16_t error = string_space(runtime).release(offset); error != 0) runtime.raise(error);
}

}  // namespace runtime
