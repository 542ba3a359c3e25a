/*
 * Predicts where a first-fit string allocator puts each body and how its free blocks merge, then
 * checks a real string space against that prediction. A block takes its size plus 8 bytes: 6
 * before the body and a 2-byte tag after it. Blocks tile the space from 10h to the top;
 * free_count_ covers only the bytes above the top, not the free blocks below it. allocate and
 * release keep map, list and top in step, and mismatch compares all three with memory.
 */
#include "allocator_model.hpp"

#include <algorithm>
#include <sstream>

namespace strings_test {

std::optional<std::uint16_t> AllocatorModel::allocate(std::uint16_t length) {
    // Bit 15 is dropped, so 8000h counts as length 0 and gets body 0 with no block.
    const std::uint16_t n = length & 0x7FFF;
    if (n == 0) return 0;
    for (std::uint32_t start : free_list_) {
        ModelBlock& block = blocks_.at(start);
        if (block.size < n) continue;
        // The free block keeps its start and list position and gives away its upper end: with size
        // 50 and n 20 it shrinks to 22, and the new block begins 30 bytes above start. With fewer
        // than 10 bytes to spare the whole block goes, and its size stays larger than n.
        if (block.size - n >= 10) {
            block.size = std::uint16_t(block.size - n - 8);
            const std::uint32_t carved = start + block.size + 8;
            blocks_[carved] = {n, false};
            return std::uint16_t(carved + 6);
        }
        block.free = false;
        forget_free(start);
        return std::uint16_t(start + 6);
    }
    if (free_count_ < std::uint32_t(n) + 8) return std::nullopt;
    blocks_[top_] = {n, false};
    const std::uint32_t body = top_ + 6;
    top_ += n + 8;
    free_count_ -= n + 8;
    return std::uint16_t(body);
}

void AllocatorModel::release(std::uint16_t body) {
    const std::uint32_t start = body - 6u;
    ModelBlock& block = blocks_.at(start);
    const std::uint32_t s = block.size;
    auto here = blocks_.find(start);
    const bool has_below = here != blocks_.begin();
    const auto below = has_below ? std::prev(here) : blocks_.end();
    const bool below_free = has_below && below->second.free;
    const auto above = blocks_.find(start + s + 8);
    const bool above_free = above != blocks_.end() && above->second.free;

    // A block that ends at the top never enters the free list: the top drops to its start, and
    // further past a free block just below, which leaves the list.
    if (start + s + 8 == top_) {
        blocks_.erase(here);
        top_ = start;
        free_count_ += s + 8;
        if (below_free) {
            top_ = below->first;
            free_count_ += below->second.size + 8u;
            forget_free(below->first);
            blocks_.erase(below);
        }
        return;
    }
    // Merged sizes stay under 8000h because bit 15 of a tag marks a block in use. The lower block
    // keeps its list position: sizes 10 and 20 become 38.
    if (below_free && below->second.size + 8 + s < 0x8000) {
        below->second.size = std::uint16_t(below->second.size + 8 + s);
        blocks_.erase(here);
        if (above_free && below->second.size + 8u + above->second.size < 0x8000) {
            below->second.size = std::uint16_t(below->second.size + 8 + above->second.size);
            forget_free(above->first);
            blocks_.erase(above);
        }
        return;
    }
    // The merged block takes over the list slot of the one above, because allocate searches in
    // list order.
    if (above_free && s + 8 + above->second.size < 0x8000) {
        block = {std::uint16_t(s + 8 + above->second.size), true};
        *std::find(free_list_.begin(), free_list_.end(), above->first) = start;
        blocks_.erase(above);
        return;
    }
    block.free = true;
    free_list_.push_back(start);
}

// The start must be in the list, since erasing the end iterator is undefined.
void AllocatorModel::forget_free(std::uint32_t start) {
    free_list_.erase(std::find(free_list_.begin(), free_list_.end(), start));
}

std::string mismatch(const runtime::StringSpace& space, const AllocatorModel& model) {
    std::ostringstream out;
    out << std::hex;
    if (space.top() != model.top()) out << "top " << space.top() << " expected " << model.top() << "; ";
    if (space.free_count() != model.free_count())
        out << "free count " << space.free_count() << " expected " << model.free_count() << "; ";
    std::uint32_t at = 0x10;
    for (const auto& [start, block] : model.blocks()) {
        if (start != at) {
            out << "model block at " << start << " but memory tiles up to " << at << "; ";
            return out.str();
        }
        const std::uint16_t tag = std::uint16_t(block.size | (block.free ? 0 : 0x8000));
        const std::uint16_t head = space.word(start), trailing = space.word(start + 6 + block.size);
        if (head != tag) out << "head tag at " << start << " is " << head << " expected " << tag << "; ";
        if (trailing != tag) out << "trailing tag of " << start << " is " << trailing << "; ";
        at = start + block.size + 8;
    }
    if (at != model.top()) out << "blocks end at " << at << " below the top " << model.top() << "; ";

    std::vector<std::uint32_t> forward, backward;
    // Walks no further than one block beyond the model's list, so a broken list cannot loop.
    const std::size_t most = model.free_list().size() + 1;
    // The value 8 ends both walks: the list head at 0Ah and 0Ch lies where a block at 8 would have
    // its links.
    for (std::uint32_t b = space.word(0x0A); b != 8 && forward.size() < most; b = space.word(b + 2)) forward.push_back(b);
    for (std::uint32_t b = space.word(0x0C); b != 8 && backward.size() < most; b = space.word(b + 4))
        backward.push_back(b);
    std::reverse(backward.begin(), backward.end());
    if (forward != model.free_list()) out << "free list forward differs; ";
    if (backward != model.free_list()) out << "free list backward differs; ";
    return out.str();
}

void write_empty_header(platform::Memory& memory, std::uint16_t segment, std::uint32_t size_bytes) {
    const std::uint16_t words[8] = {std::uint16_t(size_bytes - 0x10), 0x10, 0x1234, 0, 0x8000, 8, 8, 0x8000};
    for (std::uint16_t k = 0; k < 8; ++k) memory.write16(segment, std::uint16_t(2 * k), words[k]);
}

}  // namespace strings_test
