#include "platform/memory.hpp"

#include <gtest/gtest.h>

#include <memory>

using platform::Memory;

TEST(Memory, WordsAreLittleEndianAndWrapInsideTheSegment) {
    auto memory = std::make_unique<Memory>();
    memory->write16(0x1000, 0x0010, 0xBEEF);
    EXPECT_EQ(memory->read8(0x10010), 0xEF);
    EXPECT_EQ(memory->read8(0x10011), 0xBE);
    // a word at offset FFFFh takes its high byte from offset 0 of the same segment
    memory->write16(0x2000, 0xFFFF, 0x1234);
    EXPECT_EQ(memory->read8(0x2000, 0xFFFF), 0x34);
    EXPECT_EQ(memory->read8(0x2000, 0x0000), 0x12);
}

TEST(Memory, LinearAddressesWrapAtOneMegabyte) {
    auto memory = std::make_unique<Memory>();
    memory->write8(0xFFFF, 0x0010, 0xAA);  // FFFF:0010 is linear 100000h, i.e. 0
    EXPECT_EQ(memory->read8(0u), 0xAA);
    memory->write16(std::uint32_t{0xFFFFF}, 0x5566);
    EXPECT_EQ(memory->read8(0xFFFFFu), 0x66);
    EXPECT_EQ(memory->read8(0u), 0x55);
}
