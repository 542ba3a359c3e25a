#pragma once
// A model of the string-space allocator that knows nothing of memory: a map
// of blocks and a list of free blocks, changed by the rules of allocate and
// release.  `mismatch` compares a string space in emulated memory with it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/strings/string_space.hpp"

namespace strings_test {

struct ModelBlock {
    std::uint16_t size = 0;
    bool free = false;
};

class AllocatorModel {
public:
    explicit AllocatorModel(std::uint32_t space_size)
        : top_(0x10), free_count_(space_size - 0x10) {}

    // The body offset (0 for length 0), or nothing when the space is full.
    std::optional<std::uint16_t> allocate(std::uint16_t length);
    void release(std::uint16_t body);  // body must be allocated

    std::uint32_t top() const { return top_; }
    std::uint32_t free_count() const { return free_count_; }
    const std::map<std::uint32_t, ModelBlock>& blocks() const { return blocks_; }
    const std::vector<std::uint32_t>& free_list() const { return free_list_; }

private:
    void forget_free(std::uint32_t start);

    std::map<std::uint32_t, ModelBlock> blocks_;  // by start
    std::vector<std::uint32_t> free_list_;        // in list order
    std::uint32_t top_ = 0;
    std::uint32_t free_count_ = 0;
};

// What differs between the space in memory and the model: blocks tiling
// 10h..top without gaps, head and trailing tags, the free list both ways,
// the free count and the top.  Empty when they agree.
std::string mismatch(const runtime::StringSpace& space, const AllocatorModel& model);

// Writes the header of an empty string space, as program start and reset leave it.
void write_empty_header(platform::Memory& memory, std::uint16_t segment, std::uint32_t size_bytes);

}  // namespace strings_test
