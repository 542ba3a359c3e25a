#pragma once
// Deterministic random operands for the property tests, and the native
// double of a bit pattern for computing reference values.
#include <bit>
#include <cstdint>
#include <random>

#include "runtime/numbers/real.hpp"

namespace numbers_test {

using runtime::numbers::Real;

inline double to_double(Real r) { return std::bit_cast<double>(r.bits); }
inline Real from_double(double v) { return Real{std::bit_cast<std::uint64_t>(v)}; }

class RandomReals {
public:
    explicit RandomReals(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t bits() { return engine_(); }
    // uniform in lo..hi, from the raw engine output so every library gives the same sequence
    int between(int lo, int hi) { return lo + int(engine_() % std::uint64_t(hi - lo + 1)); }
    // a finite nonzero real with a random fraction and sign and an unbiased exponent in lo..hi
    Real with_exponent(int lo, int hi) {
        const std::uint64_t fraction = engine_() & Real::fraction_mask;
        const bool negative = (engine_() & 1) != 0;
        return runtime::numbers::real_from_fields(negative, unsigned(between(lo, hi) + 1023), fraction);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace numbers_test
