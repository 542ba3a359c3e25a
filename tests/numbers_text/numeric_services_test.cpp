// The packing functions and the random generator's state.
#include <gtest/gtest.h>

#include "runtime/numbers/numeric_services.hpp"

namespace {

using runtime::numbers::Real;
using runtime::numbers::TextResult;

// The call is made while the table is built; bytes lists the packed text lowest byte first and is
// empty where error is not 0.
struct PackCase {
    const char* what;
    TextResult result;
    std::string bytes;
    std::uint8_t error;
};

TEST(Packing, BytesInMemoryOrder) {
    using namespace runtime::numbers;
    // Strings with zero bytes need an explicit length, as a plain literal would end at its first
    // \0. 1 + 2^-24 lies halfway between the singles 3F800000 and 3F800001 and must give the
    // second. The last value lies half a step above the largest single, so rounding carries it out
    // of range.
    const PackCase cases[] = {
        {"MKI$(258)", mki_string(258), std::string("\x02\x01", 2), 0},
        {"MKI$(-1)", mki_string(0xFFFF), std::string("\xFF\xFF", 2), 0},
        {"MKD$(1)", mkd_string(real_constants::one), std::string("\0\0\0\0\0\0\xF0\x3F", 8), 0},
        {"MKD$ of a NaN", mkd_string(real_constants::nan), std::string(8, '\xFF'), 0},
        {"MKS$(1)", mks_string(real_constants::one), std::string("\0\0\x80\x3F", 4), 0},
        {"MKS$(1 + 2^-24) rounds the tie away from zero", mks_string(Real{0x3FF0000010000000}),
         std::string("\x01\0\x80\x3F", 4), 0},
        {"MKS$(-1E-40) is -0", mks_string(Real{0xB7A16C262777579C}), std::string("\0\0\0\x80", 4), 0},
        {"MKS$ of +infinity", mks_string(real_constants::plus_infinity), std::string("\0\0\x80\x7F", 4), 0},
        {"MKS$(3.4028235677973366E38) is too large", mks_string(Real{0x47EFFFFFF0000000}), {}, 6},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(c.result.text, c.bytes) << c.what;
        EXPECT_EQ(c.result.error, c.error) << c.what;
    }
}

TEST(Random, SeedAndLastValueAdvanceTogether) {
    runtime::numbers::RandomState state;
    const auto first = runtime::numbers::rnd_next(state);
    EXPECT_EQ(first.state.seed, 0xF7F77BFCu);
    EXPECT_EQ(first.state.last_value, 0xF7F77BFCu >> 1);
    // The new state comes back in the result, so the second draw has to start from first.state.
    const auto second = runtime::numbers::rnd_next(first.state);
    EXPECT_EQ(second.state.seed, 0x33A35BEDu);
    // The value is last_value / 2^31: 33A35BED >> 1 is 19D1ADF6, about 0.2017.
    EXPECT_EQ(second.value.value.bits, 0x3FC9D1ADF6000000u);
}

TEST(Random, RandomizeSetsOnlyTheSeed) {
    const runtime::numbers::RandomState state{0x12345678, 0x0BADF00D};
    // The seed becomes the argument's bits as a single: 5 is 40A00000.
    const auto five = runtime::numbers::randomize_seed(state, Real{0x4014000000000000});
    EXPECT_EQ(five.state, (runtime::numbers::RandomState{0x40A00000, 0x0BADF00D}));
    EXPECT_EQ(five.error, 0);
    // 1.125 x 2^130 is beyond the single range, so the state must come back unchanged.
    const auto too_large = runtime::numbers::randomize_seed(state, Real{0x4812000000000000});
    EXPECT_EQ(too_large.state, state);
    EXPECT_EQ(too_large.error, 6);
}

}  // namespace
