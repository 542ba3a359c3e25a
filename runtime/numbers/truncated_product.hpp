#pragma once
// Steps shared by multiplication and division: the product of a 61-bit
// working significand M (hidden bit 60) and a 64-bit factor S formed from the
// ten upper 16 x 16-bit partial products only, normalised by one bit.
#include <cstdint>

namespace runtime::numbers {

struct TruncatedProduct {
    std::uint64_t working = 0;  // hidden bit 60, guard bits 7..0
    int exponent_adjust = 0;    // -1 when the product of the significands was below 2
};

TruncatedProduct truncated_product(std::uint64_t m, std::uint64_t s);

}  // namespace runtime::numbers
