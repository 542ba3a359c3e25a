#pragma once
// Powers of ten and the decimal digits of a real, the common ground of STR$,
// PRINT, PRINT USING and VAL.  Both are built from the library's own
// multiplication and division, so every digit is the palmtop's.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

// 10^n from the three tables 10^1..10^7, 10^8..10^56 and 10^64..10^256: the
// factors are multiplied in that order with the larger power as x, so 10^n is
// not always the correctly rounded double.  The status is the one of the last
// multiplication (an overflow above 10^308).  The tables reach n = 319; no
// caller asks for more than 312.
RealResult pow10(int n);

// The most digits real_to_digits produces (PRINT USING asks for 17).
constexpr int max_decimal_digits = 17;

// d digits of a magnitude, most significant first, as ASCII '0'..'9', and
// the decimal position: the value is 0.D1D2...Dd x 10^position.
struct DigitString {
    std::array<char, max_decimal_digits> digits{};
    int count = 0;
    int position = 0;
    bool negative = false;
};

// The digits of x rounded to d (1..17) places on the single digit behind the
// last one; nothing for an infinity or a NaN.  Zero (also -0) gives d zeros,
// position 1, positive.
std::optional<DigitString> real_to_digits(Real x, int d);
// The integers whose digits real_to_digits takes without the scaling: for a
// nonzero integer of at most d <= 15 digits whose power of ten the estimate
// finds, its magnitude and its count of digits; nothing otherwise.  Its
// digits are then exactly those of the magnitude, followed by zeros.
struct ShortcutInteger {
    std::uint64_t magnitude = 0;
    int digits = 0;
};
std::optional<ShortcutInteger> shortcut_integer(Real x, int d);
// The `count` decimal digits of `value`, most significant first, at `out`.
inline void put_decimal_digits(std::uint64_t value, int count, char* out) {
    for (int place = count - 1; place >= 0; --place, value /= 10) out[place] = char('0' + value % 10);
}
// The same with every number taken through the scaling steps; real_to_digits
// gives the same result faster for small integers, and this is what it is
// checked against.
std::optional<DigitString> real_to_digits_scaled(Real x, int d);

}  // namespace runtime::numbers
