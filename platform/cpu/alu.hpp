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

constexpr std::array<std::uint8_t, 256> parity_table = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned ones = 0;
        for (unsigned b = v; b; b >>= 1) ones += b & 1;
        table[v] = (ones % 2 == 0) ? std::uint8_t(flag::parity) : 0;
    }
    return table;
}();

// SF, ZF and PF of a result (PF from its low byte only).
template <typename T>
[[gnu::always_inline]] constexpr std::uint16_t sign_zero_parity(T result) {
    return std::uint16_t((result & sign_bit<T> ? flag::sign : 0) | (result == 0 ? flag::zero : 0) |
                         parity_table[std::uint8_t(result)]);
}

constexpr void set_status(std::uint16_t& flags, std::uint16_t mask, std::uint16_t value) {
    flags = std::uint16_t((flags & ~mask) | value);
}

template <typename T>
[[gnu::always_inline]] constexpr T add(std::uint16_t& flags, T a, T b, unsigned carry_in = 0) {
    const unsigned wide = unsigned(a) + b + carry_in;
    const T r = T(wide);
    std::uint16_t f = sign_zero_parity(r);
    if (wide >> (8 * sizeof(T))) f |= flag::carry;
    if ((a ^ b ^ r) & 0x10) f |= flag::auxiliary;
    if ((a ^ r) & (b ^ r) & sign_bit<T>) f |= flag::overflow;
    set_status(flags, flag::status, f);
    return r;
}

template <typename T>
[[gnu::always_inline]] constexpr T sub(std::uint16_t& flags, T a, T b, unsigned borrow_in = 0) {
    const unsigned wide = unsigned(a) - b - borrow_in;
    const T r = T(wide);
    std::uint16_t f = sign_zero_parity(r);
    if (wide >> (8 * sizeof(T))) f |= flag::carry;
    if ((a ^ b ^ r) & 0x10) f |= flag::auxiliary;
    if ((a ^ b) & (a ^ r) & sign_bit<T>) f |= flag::overflow;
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
