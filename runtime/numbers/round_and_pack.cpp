/*
 * Wraps the inline rounding in an ordinary function, so both forms give the same bits and status.
 */
#include "runtime/numbers/round_and_pack.hpp"

#include "runtime/numbers/real_arith.hpp"

namespace runtime::numbers {

RealResult round_and_pack(bool negative, int exponent, std::uint64_t working) {
    return detail::round_and_pack_inline(negative, exponent, working);
}

}  // namespace runtime::numbers
