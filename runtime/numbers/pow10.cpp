#include <array>
#include <cassert>

#include "runtime/numbers/decimal.hpp"
#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

namespace {

// The correctly rounded doubles of the powers; index 0 is unused.
constexpr Real powers_1[8] = {{}, {0x4024000000000000}, {0x4059000000000000}, {0x408F400000000000},
                              {0x40C3880000000000}, {0x40F86A0000000000}, {0x412E848000000000},
                              {0x416312D000000000}};
constexpr Real powers_8[8] = {{}, {0x4197D78400000000}, {0x4341C37937E08000}, {0x44EA784379D99DB4},
                              {0x4693B8B5B5056E17}, {0x483D6329F1C35CA5}, {0x49E5E531A0A1C873},
                              {0x4B905031E2503DA9}};
constexpr Real powers_64[5] = {{}, {0x4D384F03E93FF9F5}, {0x5A827748F9301D32}, {0x67CC0E1EF1A724EB},
                               {0x75154FDD7F73BF3C}};

// 10^n by its multiplications, the factors in the order the library takes them.
RealResult pow10_by_factors(int n) {
    std::optional<RealResult> product;
    const auto take = [&product](Real factor) {
        product = product ? real_mul(factor, product->value) : RealResult{factor, Status::normal};
    };
    if (n % 8 != 0) take(powers_1[n % 8]);
    if ((n / 8) % 8 != 0) take(powers_8[(n / 8) % 8]);
    if (n / 64 != 0) take(powers_64[n / 64]);
    return product ? *product : RealResult{real_constants::one, Status::normal};
}

constexpr int power_count = 320;

}  // namespace

RealResult pow10(int n) {
    assert(n >= 0 && n < power_count);
    // Every conversion between text and number asks for one or two powers:
    // each is multiplied out once, at the first call.
    static const std::array<RealResult, power_count> powers = [] {
        std::array<RealResult, power_count> table{};
        for (int i = 0; i < power_count; ++i) table[std::size_t(i)] = pow10_by_factors(i);
        return table;
    }();
    return powers[std::size_t(n)];
}

}  // namespace runtime::numbers
