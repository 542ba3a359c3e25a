#pragma once
// A coefficient table for the Horner evaluation, highest degree first, with
// the facts about it that the evaluation would otherwise have to establish on
// every call: whether each coefficient is finite and nonzero, whether all are
// positive, and their lowest and highest exponents.  The function tables are
// constants, so their facts are worked out when the program is built.
#include <algorithm>
#include <concepts>
#include <span>

#include "runtime/numbers/real.hpp"

namespace runtime::numbers {

class Polynomial {
public:
    constexpr Polynomial(std::span<const Real> coefficients) : coefficients_(coefficients) {
        for (const Real c : coefficients) {
            finite_nonzero_ = finite_nonzero_ && !c.is_zero() && !c.is_inf_or_nan();
            positive_ = positive_ && !c.negative();
            lowest_exponent_ = std::min(lowest_exponent_, c.unbiased_exponent());
            highest_exponent_ = std::max(highest_exponent_, c.unbiased_exponent());
        }
    }
    // arrays, vectors and the like
    template <typename Coefficients>
        requires std::convertible_to<const Coefficients&, std::span<const Real>>
    constexpr Polynomial(const Coefficients& coefficients) : Polynomial(std::span<const Real>(coefficients)) {}

    constexpr std::span<const Real> coefficients() const { return coefficients_; }
    constexpr bool finite_nonzero() const { return finite_nonzero_; }
    // meaningful when finite_nonzero()
    constexpr bool positive() const { return positive_; }
    constexpr int lowest_exponent() const { return lowest_exponent_; }
    constexpr int highest_exponent() const { return highest_exponent_; }

private:
    std::span<const Real> coefficients_;
    bool finite_nonzero_ = true;
    bool positive_ = true;
    int lowest_exponent_ = 1024;
    int highest_exponent_ = -1023;
};

}  // namespace runtime::numbers
