// Group 2 (D0h-D3h): rotates, shifts and the undocumented SETMO, one bit at
// a time as the chip's microcode does, so that a count of 0 changes nothing
// and the count in CL is taken whole (up to 255).
#include "platform/cpu/alu.hpp"
#include "platform/cpu/cpu.hpp"

namespace platform {

namespace {
template <typename T>
T shift_rotate(unsigned operation, std::uint16_t& flags, T value, unsigned count) {
    constexpr T msb = alu::sign_bit<T>;
    if (count == 0) return value;
    bool cf = flags & flag::carry;
    T r = value;
    T before_last = value;
    for (unsigned k = 0; k < count; ++k) {
        before_last = r;
        switch (operation) {
        case 0: cf = r & msb; r = T((r << 1) | cf); break;                        // rol
        case 1: cf = r & 1; r = T((r >> 1) | (cf ? msb : 0)); break;              // ror
        case 2: { const bool out = r & msb; r = T((r << 1) | cf); cf = out; break; }  // rcl
        case 3: { const bool out = r & 1; r = T((r >> 1) | (cf ? msb : 0)); cf = out; break; }  // rcr
        case 4: cf = r & msb; r = T(r << 1); break;                               // shl
        case 5: cf = r & 1; r = T(r >> 1); break;                                 // shr
        case 6: cf = false; r = T(~T(0)); break;                                  // setmo
        default: cf = r & 1; r = T((r >> 1) | (r & msb)); break;                  // sar
        }
    }
    std::uint16_t f = std::uint16_t(flags & ~(flag::carry | flag::overflow));
    if (cf) f |= flag::carry;
    // OF: whether the last step changed the sign.
    if ((r ^ before_last) & msb) f |= flag::overflow;
    if (operation >= 4) {
        f = std::uint16_t((f & ~(flag::sign | flag::zero | flag::parity | flag::auxiliary)) | alu::sign_zero_parity(r));
        if (operation == 4 && (r & 0x10)) f |= flag::auxiliary;
        if (operation == 6) f = std::uint16_t(f & ~(flag::overflow | flag::carry | flag::auxiliary));
    }
    flags = f;
    return r;
}
}  // namespace

void Cpu::group2(const Operand& op, bool word, unsigned count) {
    if (word) put16(op, shift_rotate<std::uint16_t>(op.reg, flags(), get16(op), count));
    else put8(op, shift_rotate<std::uint8_t>(op.reg, flags(), get8(op), count));
}

}  // namespace platform
