// The range reductions split a real into its floor and the part above it in
// integers; that must give the floor and the bits of real_floor_long followed
// by real_add(-floor, t), for every kind of argument.
#include <gtest/gtest.h>

#include "random_reals.hpp"
#include "runtime/numbers/floor_split.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace {

using namespace runtime::numbers;
using numbers_test::RandomReals;

void expect_stepwise_split(Real t) {
    const std::int32_t n = real_floor_long(t);
    const FloorSplit split = split_at_floor(t);
    ASSERT_EQ(split.floor, n) << std::hex << t.bits;
    ASSERT_EQ(split.fraction, real_add(real_neg(long_to_real(n)), t).value) << std::hex << t.bits;
}

TEST(FloorSplit, GivesTheFloorAndTheBitsOfTheSubtraction) {
    RandomReals random(0xf10);
    for (int i = 0; i < 1'000'000; ++i) {
        Real t = random.with_exponent(-60, 40);
        // whole numbers and their neighbours, where the part above is 0 or tiny
        if (i % 4 == 0) t = long_to_real(random.between(-100000, 100000));
        if (i % 4 == 1) t = Real{long_to_real(random.between(-100000, 100000)).bits + std::uint64_t(random.between(-2, 2))};
        expect_stepwise_split(t);
        if (HasFatalFailure()) return;
    }
    const Real edges[] = {real_constants::zero, real_neg(real_constants::zero), real_constants::one,
                          real_neg(real_constants::one), real_constants::plus_infinity, real_constants::minus_infinity,
                          real_constants::nan, Real{0x0000'0000'0000'0001}, Real{0x8000'0000'0000'0001},
                          Real{0x41DF'FFFF'FFFF'FFFF}, Real{0x41E0'0000'0000'0000}, Real{0xC1E0'0000'0000'0000},
                          Real{0xC1E0'0000'0000'0001}, Real{0xBFEF'FFFF'FFFF'FFFF}, Real{0xBC90'0000'0000'0000}};
    for (const Real t : edges) expect_stepwise_split(t);
}

}  // namespace
