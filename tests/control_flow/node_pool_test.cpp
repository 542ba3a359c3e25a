// The expression nodes' pool: blocks of every size, live at once, never
// share a byte, and a block given back is handed out again with its size.
#include "basic/node_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct Block {
    std::uint8_t* bytes;
    std::size_t size;
    std::uint8_t mark;
};

void fill(const Block& block) { std::memset(block.bytes, block.mark, block.size); }

bool intact(const Block& block) {
    for (std::size_t k = 0; k < block.size; ++k)
        if (block.bytes[k] != block.mark) return false;
    return true;
}
}  // namespace

TEST(NodePool, LiveBlocksOfEverySizeKeepTheirBytesWhileOthersComeAndGo) {
    const std::size_t sizes[] = {1, 8, 16, 17, 40, 64, 100, 255, 256, 257, 1000};
    std::vector<Block> live;
    std::uint8_t mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            live.push_back({static_cast<std::uint8_t*>(basic::node_pool::allocate(size)), size, mark++});
            fill(live.back());
        }
        // every other block back to the pool, then as many taken again
        for (std::size_t k = live.size(); k-- > 0;) {
            if (k % 2 == 0) continue;
            basic::node_pool::release(live[k].bytes, live[k].size);
            live.erase(live.begin() + std::ptrdiff_t(k));
        }
        for (const Block& block : live) EXPECT_TRUE(intact(block)) << "a block of " << block.size << " bytes";
    }
    for (const Block& block : live) basic::node_pool::release(block.bytes, block.size);
}

TEST(NodePool, AReleasedBlockIsTheNextOfItsSize) {
    void* first = basic::node_pool::allocate(40);
    basic::node_pool::release(first, 40);
    void* again = basic::node_pool::allocate(48);  // the same step of 16 bytes
    EXPECT_EQ(again, first);
    basic::node_pool::release(again, 48);
}
