// SQR takes its result from an integer estimate of the root wherever the
// Newton steps are bound to end there; it must give the bits and the status
// of the steps themselves for every operand.  The estimate must stay within
// its stated distance of the exact root, and the operands that lie right at
// the edges of what the shortcut accepts must agree as well as random ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "random_reals.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/scaled_root.hpp"

namespace {

using namespace runtime::numbers;
using detail::int128;
using detail::uint128;
using numbers_test::RandomReals;

constexpr std::uint64_t hidden_bit = Real::hidden_bit;

// floor(sqrt(m * 2^72)): the root of m / 2^52 in 2^-62 units, rounded down
std::uint64_t exact_scaled_root(std::uint64_t m) {
    const uint128 n = uint128(m) << 72;
    std::uint64_t root = detail::integer_sqrt(std::uint64_t(n >> 64)) << 32;  // within 2^32 below
    for (std::uint64_t bit = std::uint64_t{1} << 31; bit != 0; bit >>= 1) {
        if (uint128(root + bit) * (root + bit) <= n) root += bit;
    }
    return root;
}

// The positive real m' * 2^(2k) for m = m' * 2^52 in [2^52, 2^54), even when
// at least 2^53.
Real real_of_scaled(std::uint64_t m, int k) {
    if (m >= 2 * hidden_bit) return real_from_fields(false, unsigned(1023 + 2 * k + 1), (m >> 1) - hidden_bit);
    return real_from_fields(false, unsigned(1023 + 2 * k), m - hidden_bit);
}

void expect_stepwise_result(Real x) {
    ASSERT_EQ(real_sqr(x), real_sqr_stepwise(x)) << std::hex << x.bits;
}

// Significands the shortcut is most likely to get wrong: both ends of
// [1, 4), the steps of the estimate's table, perfect squares and their
// neighbours, and roots right at the places where the Newton steps change
// their last bit (a quarter unit above a value) or where the shortcut stops
// trusting the estimate.
std::vector<std::uint64_t> edge_significands(RandomReals& random) {
    std::vector<std::uint64_t> ms = {hidden_bit, hidden_bit + 1, hidden_bit + 2, 2 * hidden_bit - 1, 2 * hidden_bit,
                                     2 * hidden_bit + 2, 4 * hidden_bit - 2};
    for (std::uint64_t step = 128; step < 512; ++step) {
        const std::uint64_t m = step << 45;
        ms.insert(ms.end(), {m - 2, m - 1, m, m + 1, m + 2});
    }
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t root = (std::uint64_t{1} << 26) + random.bits() % (std::uint64_t{1} << 26);
        for (const std::int64_t delta : {-2, -1, 0, 1, 2}) ms.push_back(std::uint64_t(std::int64_t(root * root) + delta));
    }
    // K = root / 2^52 a little above or below a value plus a quarter unit
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t m = hidden_bit + random.bits() % (3 * hidden_bit);
        const std::uint64_t place = (exact_scaled_root(m) + 768) & 1023;
        if (place < 160 || place >= 1000) ms.push_back(m);
    }
    return ms;
}

// The significands as reals of the given exponent field pair (the even
// field and the odd one below it), halved to even where [2, 4) needs it.
void expect_stepwise_results(const std::vector<std::uint64_t>& ms, int k) {
    for (const std::uint64_t m : ms) {
        if (m < hidden_bit || m >= 4 * hidden_bit) continue;
        expect_stepwise_result(real_of_scaled(m >= 2 * hidden_bit ? m & ~std::uint64_t{1} : m, k));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(SquareRootShortcut, TheEstimateLiesWithinFourUnitsOfTheExactRoot) {
    RandomReals random(0x5147);
    std::vector<std::uint64_t> ms = edge_significands(random);
    for (int i = 0; i < 1'000'000; ++i) ms.push_back(hidden_bit + random.bits() % (3 * hidden_bit));
    for (const std::uint64_t m : ms) {
        if (m < hidden_bit || m >= 4 * hidden_bit) continue;
        const std::uint64_t exact = exact_scaled_root(m);
        const std::uint64_t estimate = detail::scaled_root(m);
        // the exact root lies in [exact, exact + 1)
        ASSERT_LE(estimate, exact + 3) << std::hex << m;
        ASSERT_GE(estimate + 3, exact) << std::hex << m;
    }
}

TEST(SquareRootShortcut, RandomOperandsGiveTheBitsOfTheNewtonSteps) {
    RandomReals random(0x5a71);
    for (int i = 0; i < 2'000'000; ++i) {
        // raw patterns reach every exponent, sign and special value
        expect_stepwise_result(i % 2 ? Real{random.bits()} : real_abs(random.with_exponent(-4, 4)));
        if (HasFatalFailure()) return;
    }
}

TEST(SquareRootShortcut, EdgeOperandsGiveTheBitsOfTheNewtonSteps) {
    RandomReals random(0xed6e);
    const std::vector<std::uint64_t> ms = edge_significands(random);
    // the smallest fields (1 and 2), the middle, the largest (7FDh and 7FEh)
    for (const int k : {-511, 0, 1, 511}) {
        expect_stepwise_results(ms, k);
        if (HasFatalFailure()) return;
    }
    const Real largest{0x7FEF'FFFF'FFFF'FFFF};
    const Real smallest{0x0010'0000'0000'0000};
    for (const Real x : {largest, smallest, Real{0x0000'0000'0000'0001}, real_constants::one}) expect_stepwise_result(x);
    for (unsigned field = 1; field <= 0x7FE; ++field) expect_stepwise_result(real_from_fields(false, field, 0));
}

}  // namespace
