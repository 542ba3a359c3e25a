#pragma once
// The library's 8-byte real as a bit pattern, its single-precision cousin and
// the status byte every arithmetic step reports.  Nothing here computes: the
// operations live in real_arith.hpp, real_convert.hpp and real_functions.hpp,
// all of them pure functions of bit patterns, free of any machine.
//
// Conventions of the package (they differ from IEEE 754 on purpose):
//  - an exponent field of 0 is zero, whatever the fraction bits say;
//  - an exponent field of 7FFh is an infinity or a NaN; the arithmetic calls
//    it a NaN when one of the top four fraction bits (51..48) is set, the
//    comparison when any of the 52 is;
//  - the package's own NaN has all 64 bits set.
#include <cstdint>

namespace runtime::numbers {

struct Real {
    std::uint64_t bits = 0;

    constexpr bool negative() const { return (bits >> 63) != 0; }
    constexpr unsigned exponent_field() const { return unsigned(bits >> 52) & 0x7FF; }
    constexpr std::uint64_t fraction() const { return bits & fraction_mask; }
    // e = exponent field - 1023; meaningful for nonzero finite values only
    constexpr int unbiased_exponent() const { return int(exponent_field()) - 1023; }
    // the 53-bit significand with the hidden bit (2^52) made explicit
    constexpr std::uint64_t significand() const { return fraction() | hidden_bit; }
    // the top 16 bits, the word the library tests for quick range checks
    constexpr std::uint16_t top_word() const { return std::uint16_t(bits >> 48); }

    constexpr bool is_zero() const { return exponent_field() == 0; }
    constexpr bool is_inf_or_nan() const { return exponent_field() == 0x7FF; }
    // the arithmetic's test: exponent 7FFh and a nonzero fraction bit 51..48
    constexpr bool is_nan() const { return is_inf_or_nan() && (bits & 0x000F'0000'0000'0000) != 0; }
    // the comparison's test: exponent 7FFh and any nonzero fraction bit
    constexpr bool is_nan_any_fraction() const { return is_inf_or_nan() && fraction() != 0; }

    static constexpr std::uint64_t fraction_mask = 0x000F'FFFF'FFFF'FFFF;
    static constexpr std::uint64_t hidden_bit = std::uint64_t{1} << 52;
    static constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

    friend constexpr bool operator==(Real, Real) = default;
};

constexpr Real real_from_fields(bool negative, unsigned exponent_field, std::uint64_t fraction) {
    return Real{(std::uint64_t(negative) << 63) | (std::uint64_t(exponent_field & 0x7FF) << 52) |
                (fraction & Real::fraction_mask)};
}
constexpr Real real_neg(Real x) { return Real{x.bits ^ Real::sign_bit}; }
constexpr Real real_abs(Real x) { return Real{x.bits & ~Real::sign_bit}; }
constexpr Real with_sign(Real x, bool negative) { return negative ? Real{x.bits | Real::sign_bit} : real_abs(x); }

namespace real_constants {
constexpr Real zero{0x0000'0000'0000'0000};
constexpr Real one{0x3FF0'0000'0000'0000};
constexpr Real plus_infinity{0x7FF0'0000'0000'0000};
constexpr Real minus_infinity{0xFFF0'0000'0000'0000};
constexpr Real nan{0xFFFF'FFFF'FFFF'FFFF};  // the package's own NaN
}  // namespace real_constants

// IEEE binary32 bit pattern of a single-precision variable.
struct Single {
    std::uint32_t bits = 0;
    friend constexpr bool operator==(Single, Single) = default;
};

// The values of the status byte fp_status (work area 009Ch).
enum class Status : std::uint8_t {
    normal = 0,            // also an exact zero or an operation with a zero operand
    underflow = 1,         // result +0
    overflow = 2,          // or an infinite operand/result; result an infinity
    invalid = 3,           // result the package NaN
    division_by_zero = 4,  // result an infinity with the quotient's sign
};

// What an arithmetic step leaves: the value stored and the status written.
struct RealResult {
    Real value{};
    Status status = Status::normal;
    friend constexpr bool operator==(const RealResult&, const RealResult&) = default;
};

}  // namespace runtime::numbers
