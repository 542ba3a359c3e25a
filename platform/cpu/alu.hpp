#pragma once
// The arithmetic unit: the eight operations of the ALU instructions, INC,
// DEC and NEG, on bytes and words, with the status flags as the 8086 leaves
// them.  Each answers the result and rewrites the status bits of `flags`.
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

template <typename T>
[[gnu::always_inline]] constexpr T add(std::uint16_t& flags, T a, T b, unsigned carry_in = 0) {
    const unsigned wide = unsigned(a) + b + carry_in;
    const T r = T(wide);
    const std::uint16_t f = std::uint16_t(sign_zero_parity(r) | ((wide >> (8 * sizeof(T))) & flag::carry) |
                                          ((a ^ b ^ wide) & flag::auxiliary) | overflow_flag<T>((a ^ wide) & (b ^ wide)));
    set_status(flags, flag::status, f);
    return r;
}

template <typename T>
[[gnu::always_inline]] constexpr T sub(std::uint16_t& flags, T a, T b, unsigned borrow_in = 0) {
    const unsigned wide = unsigned(a) - b - borrow_in;
    const T r = T(wide);
    const std::uint16_t f = std::uint16_t(sign_zero_parity(r) | ((wide >> (8 * sizeof(T))) & flag::carry) |
                                          ((a ^ b ^ wide) & flag::auxiliary) | overflow_flag<T>((a ^ b) & (a ^ wide)));
    set_status(flags, flag::status, f);
    return r;
}

// AND, OR, XOR and TEST clear CF, OF and AF.
template <typename T>
[[gnu::always_inline]] constexpr T logic(std::uint16_t& flags, T r) {
    set_status(flags, flag::status, sign_zero_parity(r));
    return r;
}

// The ALU instructions' operation field: ADD OR ADC SBB AND SUB XOR CMP.
template <typename T>
[[gnu::always_inline]] constexpr T operate(unsigned operation, std::uint16_t& flags, T a, T b) {
    switch (operation & 7) {
    case 0: return add(flags, a, b);
    case 1: return logic(flags, T(a | b));
    case 2: return add(flags, a, b, flags & flag::carry);
    case 3: return sub(flags, a, b, flags & flag::carry);
    case 4: return logic(flags, T(a & b));
    case 5: return sub(flags, a, b);
    case 6: return logic(flags, T(a ^ b));
    default: sub(flags, a, b); return a;  // CMP keeps the destination
    }
}
constexpr bool writes_result(unsigned operation) { return (operation & 7) != 7; }

// INC and DEC keep CF.
template <typename T>
constexpr T increment(std::uint16_t& flags, T a) {
    const bool carry = flags & flag::carry;
    const T r = add(flags, a, T(1));
    flags = std::uint16_t(carry ? flags | flag::carry : flags & ~flag::carry);
    return r;
}
template <typename T>
constexpr T decrement(std::uint16_t& flags, T a) {
    const bool carry = flags & flag::carry;
    const T r = sub(flags, a, T(1));
    flags = std::uint16_t(carry ? flags | flag::carry : flags & ~flag::carry);
    return r;
}

}  // namespace platform::alu
