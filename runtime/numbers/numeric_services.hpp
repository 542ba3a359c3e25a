#pragma once
// INT, SGN, the radix strings HEX$, OCT$ and BIN$, the packing functions
// MKI$, MKS$ and MKD$, and the random generator, as pure functions of bit
// patterns.  Errors are the BASIC error numbers the services raise.
#include <cstdint>

#include "runtime/numbers/real.hpp"
#include "runtime/numbers/text_result.hpp"

namespace runtime::numbers {

// A real result of a service that writes no status, or its error; on error
// the value is the argument, which stays in FAC.
struct RealOrError {
    Real value{};
    std::uint8_t error = 0;
    friend constexpr bool operator==(const RealOrError&, const RealOrError&) = default;
};

// INT: the largest integer not above x; error 6 from |x| >= 2^52 on, for
// infinities and NaNs.  INT(-0) is +0, INT(-0.5) is -1.
RealOrError real_int(Real x);

// SGN: -1 when the sign bit is set (also for -0), 0 for exponent field 0,
// otherwise 1.
std::int16_t real_sgn(Real x);

enum class Radix : std::uint8_t { hexadecimal = 16, octal = 8, binary = 2 };

// HEX$, OCT$, BIN$: x rounded to a long (ties to even), error 6 outside
// -32768..65535, then the 16 low bits without leading zeros (at least "0").
TextResult radix_string(Real x, Radix radix);

// MKI$, MKS$, MKD$: the bytes of the value in memory order.  MKS$ narrows
// to a single and fails with error 6 when the value is too large for one.
TextResult mki_string(std::uint16_t value);
TextResult mks_string(Real x);
TextResult mkd_string(Real x);

// The generator's state in the work area: seed (00A0h) and last value
// (00A4h).  Program start leaves both all ones.
struct RandomState {
    std::uint32_t seed = 0xFFFF'FFFF;
    std::uint32_t last_value = 0xFFFF'FFFF;
    friend constexpr bool operator==(const RandomState&, const RandomState&) = default;
};

struct RandomDraw {
    RandomState state;
    RealResult value;  // in [0, 1), exact: the product writes status 0
};

// RND: one step of the linear congruential generator, the value the new
// seed's top 31 bits as a fraction.
RandomDraw rnd_next(RandomState state);

struct RandomizeResult {
    RandomState state;
    std::uint8_t error = 0;
};

// RANDOMIZE x: the seed becomes the bits of x narrowed to a single; error 6
// (state unchanged) when x is too large for a single.
RandomizeResult randomize_seed(RandomState state, Real x);

}  // namespace runtime::numbers
