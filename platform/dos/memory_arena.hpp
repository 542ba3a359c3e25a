#pragma once
// DOS's memory arena: a chain of memory control blocks (MCBs) in emulated
// memory, one paragraph below each block: signature 'M' (more follow) or 'Z'
// (last), owner PSP (0 = free), size in paragraphs.
#include <cstdint>
#include <optional>

#include "platform/dos/dos_error.hpp"

namespace platform {

class Memory;

class MemoryArena {
public:
    MemoryArena(Memory& memory, std::uint16_t first_mcb_seg, std::uint16_t end_seg);

    struct Outcome {
        std::uint16_t error = 0;    // 0 = success
        std::uint16_t segment = 0;  // block allocated
        std::uint16_t largest = 0;  // on failure: the most that could be had
    };

    Outcome allocate(std::uint16_t paragraphs, std::uint16_t owner);
    Outcome resize(std::uint16_t block_seg, std::uint16_t paragraphs);
    std::uint16_t release(std::uint16_t block_seg);  // 0 or an error code
    void release_owned_by(std::uint16_t owner);
    void set_owner(std::uint16_t block_seg, std::uint16_t owner);

    std::uint16_t largest_free();
    std::optional<std::uint16_t> size_of(std::uint16_t block_seg) const;
    std::optional<std::uint16_t> owner_of(std::uint16_t block_seg) const;
    std::uint16_t first_mcb_seg() const { return first_mcb_seg_; }

private:
    bool is_block(std::uint16_t block_seg) const;
    void merge_free_neighbours();
    void split(std::uint16_t mcb_seg, std::uint16_t paragraphs);

    Memory& memory_;
    std::uint16_t first_mcb_seg_;
    std::uint16_t end_seg_;
};

}  // namespace platform
