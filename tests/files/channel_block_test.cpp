// A channel block is read and written in host bytes where its header lies in
// one piece; a block whose header runs over its segment's end is the same
// bytes, wrapping to offset 0 as the processor's accesses do.
#include <gtest/gtest.h>

#include <memory>

#include "platform/memory.hpp"
#include "runtime/files/channel.hpp"

namespace field = runtime::files::channel_field;
using runtime::files::Channel;

TEST(ChannelBlock, AHeaderThatWrapsHoldsItsFieldsWhereTheProcessorFindsThem) {
    constexpr std::uint16_t segment = 0x5000;
    const std::uint16_t blocks[] = {0x0100, 0xFFF0, 0xFFF3};  // in one piece; wrapping on a word; inside one
    for (const std::uint16_t block : blocks) {
        SCOPED_TRACE(block);
        const auto owned = std::make_unique<platform::Memory>();  // 1 MiB: not on the stack
        platform::Memory& memory = *owned;
        for (std::uint32_t k = 0; k < field::header_size; ++k)
            memory.write8(segment, std::uint16_t(block + k), std::uint8_t(0x40 + k));
        Channel channel(memory, segment, block);
        const auto word_at = [&](std::uint16_t f) {
            return std::uint16_t(memory.read8(segment, std::uint16_t(block + f)) |
                                 memory.read8(segment, std::uint16_t(block + f + 1)) << 8);
        };
        EXPECT_EQ(channel.handle(), word_at(field::handle));
        EXPECT_EQ(channel.position(), word_at(field::position) | std::uint32_t(word_at(field::position + 2)) << 16);
        channel.set_column(0x1234);
        channel.advance(0x0102, 7);
        EXPECT_EQ(word_at(field::column), 7);
        EXPECT_EQ(word_at(field::size), std::uint16_t(0x4F4E + 0x0102));
        EXPECT_EQ(word_at(field::position), std::uint16_t(0x5352 + 0x0102));
        EXPECT_EQ(memory.read8(segment, std::uint16_t(block + field::header_size)), 0) << "nothing beyond the header";
    }
}
