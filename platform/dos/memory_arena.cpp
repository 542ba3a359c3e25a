/*
 * Hands out and takes back paragraphs of emulated memory, first fit, by walking a chain of headers
 * that itself lies in that memory; the object keeps only the arena's bounds. Calls that take a
 * block segment check it against the chain with is_block, then step back one paragraph to its
 * header. Releasing a single block only marks it free. Neighbouring free blocks are joined when
 * allocate, resize or largest_free next runs, or at the end of release_owned_by.
 */
#include "platform/dos/memory_arena.hpp"

#include <algorithm>

#include "platform/memory.hpp"

namespace platform {

namespace {
constexpr std::uint8_t more_follow = 'M';
constexpr std::uint8_t last_block = 'Z';

// A view, not a copy: each accessor reads emulated memory again, so next() and last() reflect a
// set() at once. Walks move on by assigning seg.
struct Mcb {
    Memory& memory;
    std::uint16_t seg;
    std::uint8_t signature() const { return memory.read8(seg, 0); }
    std::uint16_t owner() const { return memory.read16(seg, 1); }
    std::uint16_t size() const { return memory.read16(seg, 3); }
    // The size leaves out the header's own paragraph: a header at 0x1000 with size 0x20 is
    // followed by one at 0x1021.
    std::uint16_t next() const { return std::uint16_t(seg + 1 + size()); }
    bool last() const { return signature() == last_block; }
    bool valid() const { return signature() == more_follow || signature() == last_block; }
    void set(std::uint8_t signature, std::uint16_t owner, std::uint16_t size) {
        memory.write8(seg, 0, signature);
        memory.write16(seg, 1, owner);
        memory.write16(seg, 3, size);
    }
};
}  // namespace

MemoryArena::MemoryArena(Memory& memory, std::uint16_t first_mcb_seg, std::uint16_t end_seg)
    : memory_(memory), first_mcb_seg_(first_mcb_seg), end_seg_(end_seg) {
    Mcb{memory_, first_mcb_seg_}.set(last_block, 0, std::uint16_t(end_seg_ - first_mcb_seg_ - 1));
}

// Walks are bounded by the arena's end, so a damaged chain cannot loop.
bool MemoryArena::is_block(std::uint16_t block_seg) const {
    for (Mcb mcb{memory_, first_mcb_seg_}; mcb.valid() && mcb.seg < end_seg_; mcb.seg = mcb.next()) {
        // The sum is an int and at least 1, so segment 0 never matches and block_seg - 1 cannot
        // wrap in the callers.
        if (mcb.seg + 1 == block_seg) return true;
        if (mcb.last() || mcb.next() <= mcb.seg) break;
    }
    return false;
}

void MemoryArena::merge_free_neighbours() {
    for (Mcb mcb{memory_, first_mcb_seg_}; mcb.valid() && !mcb.last() && mcb.seg < end_seg_;) {
        Mcb next{memory_, mcb.next()};
        if (!next.valid() || next.seg <= mcb.seg) return;
        // After a join the walk stays on the same block, so a whole run of free blocks collapses.
        // The absorbed header counts too: sizes 4 and 5 give 10. Taking the next signature keeps
        // the chain's end marked.
        if (mcb.owner() == 0 && next.owner() == 0)
            mcb.set(next.signature(), 0, std::uint16_t(mcb.size() + 1 + next.size()));
        else
            mcb.seg = next.seg;
    }
}

void MemoryArena::split(std::uint16_t mcb_seg, std::uint16_t paragraphs) {
    Mcb mcb{memory_, mcb_seg};
    if (mcb.size() <= paragraphs) return;
    Mcb rest{memory_, std::uint16_t(mcb_seg + 1 + paragraphs)};
    // Written before the front header shrinks, as it needs the old signature and size. Ten
    // paragraphs split at 4 leave 5; split at 9, they leave a free block of size 0.
    rest.set(mcb.signature(), 0, std::uint16_t(mcb.size() - paragraphs - 1));
    mcb.set(more_follow, mcb.owner(), paragraphs);
}

MemoryArena::Outcome MemoryArena::allocate(std::uint16_t paragraphs, std::uint16_t owner) {
    merge_free_neighbours();
    for (Mcb mcb{memory_, first_mcb_seg_}; mcb.valid() && mcb.seg < end_seg_; mcb.seg = mcb.next()) {
        if (mcb.owner() == 0 && mcb.size() >= paragraphs) {
            split(mcb.seg, paragraphs);
            // Signature and size are read again here because split may have changed both.
            mcb.set(mcb.signature(), owner, mcb.size());
            return {0, std::uint16_t(mcb.seg + 1), 0};
        }
        if (mcb.last()) break;
    }
    return {dos_error::insufficient_memory, 0, largest_free()};
}

MemoryArena::Outcome MemoryArena::resize(std::uint16_t block_seg, std::uint16_t paragraphs) {
    if (!is_block(block_seg)) return {dos_error::invalid_block, 0, 0};
    merge_free_neighbours();
    Mcb mcb{memory_, std::uint16_t(block_seg - 1)};
    // Held in 32 bits, since adding the neighbour could overflow 16.
    std::uint32_t available = mcb.size();
    std::uint8_t signature = mcb.signature();
    if (!mcb.last()) {
        const Mcb next{memory_, mcb.next()};
        if (next.valid() && next.owner() == 0) {
            available += 1u + next.size();
            signature = next.signature();
        }
    }
    if (paragraphs > available) return {dos_error::insufficient_memory, 0, std::uint16_t(available)};
    // Takes in the free neighbour whole, then split gives back the surplus: size 4 before a free
    // 10 makes 15, and resizing to 6 leaves 8 free.
    mcb.set(signature, mcb.owner(), std::uint16_t(available));
    split(mcb.seg, paragraphs);
    return {0, block_seg, 0};
}

std::uint16_t MemoryArena::release(std::uint16_t block_seg) {
    if (!is_block(block_seg)) return dos_error::invalid_block;
    Mcb mcb{memory_, std::uint16_t(block_seg - 1)};
    mcb.set(mcb.signature(), 0, mcb.size());
    return 0;
}

void MemoryArena::release_owned_by(std::uint16_t owner) {
    for (Mcb mcb{memory_, first_mcb_seg_}; mcb.valid() && mcb.seg < end_seg_; mcb.seg = mcb.next()) {
        if (mcb.owner() == owner) mcb.set(mcb.signature(), 0, mcb.size());
        if (mcb.last()) break;
    }
    merge_free_neighbours();
}

void MemoryArena::set_owner(std::uint16_t block_seg, std::uint16_t owner) {
    if (!is_block(block_seg)) return;
    Mcb mcb{memory_, std::uint16_t(block_seg - 1)};
    mcb.set(mcb.signature(), owner, mcb.size());
}

std::uint16_t MemoryArena::largest_free() {
    // Without this, adjacent free blocks would be measured separately.
    merge_free_neighbours();
    std::uint16_t largest = 0;
    for (Mcb mcb{memory_, first_mcb_seg_}; mcb.valid() && mcb.seg < end_seg_; mcb.seg = mcb.next()) {
        if (mcb.owner() == 0) largest = std::max(largest, mcb.size());
        if (mcb.last()) break;
    }
    return largest;
}

std::optional<std::uint16_t> MemoryArena::size_of(std::uint16_t block_seg) const {
    if (!is_block(block_seg)) return std::nullopt;
    return Mcb{memory_, std::uint16_t(block_seg - 1)}.size();
}

std::optional<std::uint16_t> MemoryArena::owner_of(std::uint16_t block_seg) const {
    // Kept apart from owner 0, which means a valid block that is free.
    if (!is_block(block_seg)) return std::nullopt;
    return Mcb{memory_, std::uint16_t(block_seg - 1)}.owner();
}

}  // namespace platform
