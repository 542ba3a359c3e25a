// RND (70h) and RANDOMIZE (3Fh) on the generator's state in the work area:
// seed at 00A0h, last value at 00A4h.
#include <gtest/gtest.h>

#include <cmath>

#include "number_program.hpp"

namespace {

using namespace number_services_test;

constexpr std::uint64_t marker = 0x4000'0000'0000'0000;
// The seed takes four bytes, so the last value starts right behind it.
constexpr std::uint16_t last_value = wa::random_seed + 4;

// Joins two 16-bit words, the low one first: 7BFCh at the offset and F7F7h two bytes on give
// F7F77BFCh.
std::uint32_t long_at(const basic::Basic& b, std::uint16_t offset) {
    return std::uint32_t(b.word(offset)) | (std::uint32_t(b.word(std::uint16_t(offset + 2))) << 16);
}

// The value RND gives for a seed: its top 31 bits as a fraction (exact).
std::uint64_t rnd_value(std::uint32_t seed) { return bits(std::ldexp(double(seed >> 1), -31)); }

TEST(RandomServices, FromTheStartSeedRndGivesTheDocumentedValuesAndPushes) {
    NumberProgram p;
    std::uint32_t start_seed = 0, seeds[2] = {}, last_values[2] = {};
    std::uint64_t values[2] = {}, below = 0;
    std::uint8_t status = 0xFF;
    ASSERT_EQ(p.run([&](basic::Basic& b) {
        start_seed = long_at(b, wa::random_seed);
        p.value(marker).push(b);
        // A nonzero status is planted first, so the 0 expected below has to come from RND and not
        // from an untouched byte.
        b.set_byte(wa::fp_status, 2);
        for (int k = 0; k < 2; ++k) {
            basic::rnd().push(b);
            values[k] = fac(b);
            seeds[k] = long_at(b, wa::random_seed);
            last_values[k] = long_at(b, last_value);
            // Read after the first call only: the marker is then directly below RND's value. The
            // second call pushes on top of the first result, which would put that result in the
            // marker's place.
            if (k == 0) {
                below = arg(b);
                status = b.byte(wa::fp_status);
            }
        }
    }),
              0);
    EXPECT_EQ(start_seed, 0xFFFF'FFFFu) << "program start fills the seed with FFh";
    EXPECT_EQ(values[0], bits(0.9686200609430671));
    // The step is seed * 08088405h + 1 modulo 2^32. From FFFFFFFFh, which acts as -1, it gives
    // F7F77BFBh + 1 = F7F77BFCh.
    EXPECT_EQ(seeds[0], 0xF7F7'7BFCu);
    // The stored last value is the 31-bit integer whose fraction of 2^31 RND returns, hence the
    // seed shifted right by one.
    EXPECT_EQ(last_values[0], 0xF7F7'7BFCu >> 1);
    EXPECT_EQ(values[1], bits(0.20171141158789396));
    EXPECT_EQ(seeds[1], 0x33A3'5BEDu);
    EXPECT_EQ(last_values[1], 0x33A3'5BEDu >> 1);
    EXPECT_EQ(below, marker) << "RND pushes";
    EXPECT_EQ(status, 0) << "its product writes the status";
}

TEST(RandomServices, RandomizeTakesTheSingleBitsOfItsArgumentAndPops) {
    NumberProgram p;
    std::uint32_t seed_after_5 = 0, last_after_5 = 0, seed_after_reset = 0, seed_after_0 = 0;
    std::uint64_t top = 0, next = 0;
    ASSERT_EQ(p.run([&](basic::Basic& b) {
        p.value(marker).push(b);
        basic::randomize(b, p.value(bits(5.0)));
        seed_after_5 = long_at(b, wa::random_seed);
        last_after_5 = long_at(b, last_value);
        top = fac(b);
        b.call(0x43);  // reset_run_state leaves the generator alone
        seed_after_reset = long_at(b, wa::random_seed);
        basic::rnd().push(b);
        next = fac(b);
        basic::randomize(b, p.value(0x8000'0000'0000'0000));
        seed_after_0 = long_at(b, wa::random_seed);
    }),
              0);
    // 5.0 is 1.25 * 2^2; as a single that is sign 0, exponent field 81h and fraction .25, together
    // 40A00000h. The seed is this bit pattern, not the number 5.
    EXPECT_EQ(seed_after_5, 0x40A0'0000u);
    // No RND has run yet at this point, so the FFh fill from program start must still be there.
    EXPECT_EQ(last_after_5, 0xFFFF'FFFFu) << "the last value is RND's alone";
    EXPECT_EQ(top, marker) << "RANDOMIZE pops";
    EXPECT_EQ(seed_after_reset, 0x40A0'0000u);
    // The product is unsigned 32-bit arithmetic and wraps as the generator does: the new seed is
    // C3200001h.
    EXPECT_EQ(next, rnd_value(0x40A0'0000u * 0x0808'8405u + 1));
    EXPECT_EQ(seed_after_0, 0x8000'0000u) << "RANDOMIZE -0 keeps the sign bit of the single";
}

TEST(RandomServices, RandomizeWithAValueTooLargeForASingleKeepsSeedAndValue) {
    NumberProgram p;
    std::uint32_t seed = 0;
    std::uint64_t top = 0;
    // 1E39 lies above the largest single, about 3.4E38. The error callback must find the start
    // seed and the operand still on the stack, so the conversion has to fail before either is
    // changed.
    EXPECT_EQ(p.run([&](basic::Basic& b) { basic::randomize(b, p.value(bits(1E39))); },
                    [&](basic::Basic& b) {
                        seed = long_at(b, wa::random_seed);
                        top = fac(b);
                    }),
              6);
    EXPECT_EQ(seed, 0xFFFF'FFFFu);
    EXPECT_EQ(top, bits(1E39));
}

}  // namespace
