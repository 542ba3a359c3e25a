#pragma once
// The arithmetic unit's status flags as the 8086 leaves them after an
// addition or a subtraction of bytes or words, and the additions and
// subtractions that rewrite the status bits of `flags` at once (for the
// instructions that go on to read them; see pending_status.hpp for the rest).
#include <array>
#include <cstdint>

#include "platform/registers.hpp"

namespace platform::alu {

// Bytes and words alike: the operand type and its sign bit.
template <typename T>
constexpr T sign_bit = T(T(1) << (8 * sizeof(T) - 1));

// SF, ZF and PF of each byte value, as one table: the flags of every result
// are looked up rather than worked out.
constexpr std::array<std::uint8_t, 256> byte_flags = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned ones = 0;
        for (unsigned b = v; b; b >>= 1) ones += b & 1;
        table[v] = std::uint8_t((ones % 2 == 0 ? flag::parity : 0) | (v == 0 ? flag::zero : 0) |
                                (v & 0x80 ? flag::sign : 0));
    }
    return table;
}();

// SF, ZF and PF of a result (PF from its low byte only).
template <typename T>
[[gnu::always_inline]] constexpr std::uint16_t sign_zero_parity(T result) {
    if constexpr (sizeof(T) == 1) {
        return byte_flags[result];
    } else {
        return std::uint16_t((byte_flags[std::uint8_t(result)] & flag::parity) |
                             (byte_flags[std::uint8_t(result >> 8)] & flag::sign) | (result == 0 ? flag::zero : 0));
    }
}

// OF from the sign bit of `overflow_bits` (the operand's top bit).
template <typename T>
[[gnu::always_inline]] constexpr std::uint16_t overflow_flag(unsigned overflow_bits) {
    constexpr unsigned top = 8 * sizeof(T) - 1, of_bit = 11;
    if constexpr (top > of_bit) return std::uint16_t((overflow_bits >> (top - of_bit)) & flag::overflow);
    else return std::uint16_t((overflow_bits << (of_bit - top)) & flag::overflow);
}

constexpr void set_status(std::uint16_t& flags, std::uint16_t mask, std::uint16_t value) {
    flags = std::uint16_t((flags & ~mask) | value);
}

// The status flags of an addition a + b (+ carry) whose untruncated sum is
// `wide`, and of a subtraction a - b (- borrow) whose difference is `wide`
// (a borrow leaves the bits above the result set).
template <typename T>
[[gnu::always_inline]] constexpr std::uint16_t add_status(unsigned a, unsigned b, unsigned wide) {
    return std::uint16_t(sign_zero_parity(T(wide)) | ((wide >> (8 * sizeof(T))) & flag::carry) |
                         ((a ^ b ^ wide) & flag::auxiliary) | overflow_flag<T>((a ^ wide) & (b ^ wide)));
}
template <typename T>
[[gnu::always_inline]] constexpr std::uint16_t sub_status(unsigned a, unsigned b, unsigned wide) {
    return std::uint16_t(sign_zero_parity(T(wide)) | ((wide >> (8 * sizeof(T))) & flag::carry) |
                         ((a ^ b ^ wide) & flag::auxiliary) | overflow_flag<T>((a ^ b) & (a ^ wide)));
}

template <typename T>
[[gnu::always_inline]] constexpr T add(std::uint16_t& flags, T a, T b, unsigned carry_in = 0) {
    const unsigned wide = unsigned(a) + b + carry_in;
    set_status(flags, flag::status, add_status<T>(a, b, wide));
    return T(wide);
}

template <typename T>
[[gnu::always_inline]] constexpr T sub(std::uint16_t& flags, T a, T b, unsigned borrow_in = 0) {
    const unsigned wide = unsigned(a) - b - borrow_in;
    set_status(flags, flag::status, sub_status<T>(a, b, wide));
    return T(wide);
}

}  // namespace platform::alu
