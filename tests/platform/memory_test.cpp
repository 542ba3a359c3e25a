#include "platform/memory.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
    EXPECT_EQ(memory->read16(0xFFFFFu), 0x5566);
    // an address above 1 MiB is the one it wraps to, for a word as for a byte
    memory->write16(0x1FFFFEu, 0x7788);
    EXPECT_EQ(memory->read16(0xFFFFEu), 0x7788);
    EXPECT_EQ(memory->read16(0x2FFFFEu), 0x7788);
}

// Accesses of several bytes take one host access when nothing wraps, and go
// byte by byte otherwise: either way every byte lands where read8 finds it,
// and nothing else changes.  The cases sit on both sides of both wraps.
TEST(Memory, AccessesOfSeveralBytesNearBothWrapsReachExactlyTheirBytes) {
    struct Place {
        std::uint16_t segment, offset;
    };
    std::vector<Place> places;
    for (std::uint16_t offset = 0xFFF6; offset != 0x0002; ++offset) places.push_back({0x2000, offset});  // segment end
    for (std::uint16_t offset = 0x0006; offset <= 0x0012; ++offset) places.push_back({0xFFFF, offset});  // 1 MiB
    for (std::uint16_t offset = 0xFFF6; offset != 0x0002; ++offset) places.push_back({0xF000, offset});  // both at once
    constexpr std::uint64_t pattern = 0x8877'6655'4433'2211;
    const auto byte_of = [](std::uint64_t value, unsigned k) { return std::uint8_t(value >> (8 * k)); };
    const auto nonzero_bytes = [](const Memory& memory) {
        std::size_t count = 0;
        for (std::uint32_t address = 0; address < platform::memory_size; ++address) count += memory.read8(address) != 0;
        return count;
    };
    for (const Place place : places) {
        SCOPED_TRACE(testing::Message() << std::hex << place.segment << ":" << place.offset);
        const auto at = [&](unsigned k) { return std::uint16_t(place.offset + k); };

        auto memory = std::make_unique<Memory>();
        memory->write64(place.segment, place.offset, pattern);
        for (unsigned k = 0; k < 8; ++k) EXPECT_EQ(memory->read8(place.segment, at(k)), byte_of(pattern, k));
        EXPECT_EQ(memory->read64(place.segment, place.offset), pattern);
        EXPECT_EQ(memory->read16(place.segment, place.offset), std::uint16_t(pattern));
        const auto words = memory->read_words<4>(place.segment, place.offset);
        for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(words[k], std::uint16_t(pattern >> (16 * k)));
        EXPECT_EQ(nonzero_bytes(*memory), 8u);

        memory = std::make_unique<Memory>();
        memory->write_words(place.segment, place.offset, 0x2211, 0x4433, 0x6655);
        for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(memory->read8(place.segment, at(k)), byte_of(pattern, k));
        memory->write16(place.segment, at(6), 0x8877);
        EXPECT_EQ(memory->read64(place.segment, place.offset), pattern);
        EXPECT_EQ(nonzero_bytes(*memory), 8u);
    }
}
