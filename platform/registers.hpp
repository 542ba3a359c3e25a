#pragma once
// The 8086 register file.  Byte registers are views of the word registers.
#include <cstdint>

namespace platform {

namespace flag {
constexpr std::uint16_t carry = 0x0001;
constexpr std::uint16_t parity = 0x0004;
constexpr std::uint16_t auxiliary = 0x0010;
constexpr std::uint16_t zero = 0x0040;
constexpr std::uint16_t sign = 0x0080;
constexpr std::uint16_t trap = 0x0100;
constexpr std::uint16_t interrupt = 0x0200;
constexpr std::uint16_t direction = 0x0400;
constexpr std::uint16_t overflow = 0x0800;
// Bits 12..15 read as ones on the 8086, bit 1 always reads as one.
constexpr std::uint16_t fixed_ones = 0xF002;
// The flags an instruction's result sets.
constexpr std::uint16_t status = carry | parity | auxiliary | zero | sign | overflow;
// The bits of FLAGS that hold state: the others read as their fixed values.
constexpr std::uint16_t defined = status | trap | interrupt | direction;
}  // namespace flag

// The fields stand in the order of the instructions' register numbers (AX,
// CX, DX, BX, SP, BP, SI, DI; ES, CS, SS, DS), so that the processor core
// reaches a register named by an instruction through its number.
struct Registers {
    std::uint16_t ax = 0, cx = 0, dx = 0, bx = 0;
    std::uint16_t sp = 0, bp = 0, si = 0, di = 0;
    std::uint16_t es = 0, cs = 0, ss = 0, ds = 0;
    std::uint16_t ip = 0;
    std::uint16_t flags = flag::fixed_ones | flag::interrupt;

    std::uint8_t al() const { return std::uint8_t(ax); }
    std::uint8_t ah() const { return std::uint8_t(ax >> 8); }
    std::uint8_t bl() const { return std::uint8_t(bx); }
    std::uint8_t bh() const { return std::uint8_t(bx >> 8); }
    std::uint8_t cl() const { return std::uint8_t(cx); }
    std::uint8_t ch() const { return std::uint8_t(cx >> 8); }
    std::uint8_t dl() const { return std::uint8_t(dx); }
    std::uint8_t dh() const { return std::uint8_t(dx >> 8); }
    // Host code sets a byte register by writing its whole register: it reads
    // registers whole, and a word read just after a byte written into it
    // waits for that byte to settle.
    void set_al(std::uint8_t v) { set_low(ax, v); }
    void set_ah(std::uint8_t v) { set_high(ax, v); }
    void set_bl(std::uint8_t v) { set_low(bx, v); }
    void set_bh(std::uint8_t v) { set_high(bx, v); }
    void set_cl(std::uint8_t v) { set_low(cx, v); }
    void set_ch(std::uint8_t v) { set_high(cx, v); }
    void set_dl(std::uint8_t v) { set_low(dx, v); }
    void set_dh(std::uint8_t v) { set_high(dx, v); }

    bool test(std::uint16_t mask) const { return (flags & mask) != 0; }
    void set_flag(std::uint16_t mask, bool on) { flags = std::uint16_t(on ? (flags | mask) : (flags & ~mask)); }
    bool carry() const { return test(flag::carry); }
    void set_carry(bool on) { set_flag(flag::carry, on); }
    bool zero() const { return test(flag::zero); }
    void set_zero(bool on) { set_flag(flag::zero, on); }

private:
    // (The empty asm keeps the compiler from narrowing the write to the byte.)
    static void set_whole(std::uint16_t& reg, std::uint16_t value) {
        asm("" : "+r"(value));
        reg = value;
    }
    static void set_low(std::uint16_t& reg, std::uint8_t v) { set_whole(reg, std::uint16_t((reg & 0xFF00) | v)); }
    static void set_high(std::uint16_t& reg, std::uint8_t v) { set_whole(reg, std::uint16_t((reg & 0x00FF) | (v << 8))); }
};

}  // namespace platform
