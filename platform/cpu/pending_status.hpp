#pragma once
// The status flags of the last result, worked out only when something reads
// them.  Most ALU instructions' flags are overwritten by the next one unread,
// so they keep just their operands and untruncated result; FLAGS is brought
// up to date (settled) by whatever reads or writes it as a whole: a
// conditional jump, PUSHF, an interrupt, the host.  Also the eight operations
// of the ALU instructions, INC, DEC and NEG, on bytes and words.
#include <cstdint>

#include "platform/cpu/alu.hpp"
#include "platform/registers.hpp"

namespace platform {

class PendingStatus {
public:
    template <typename T>
    [[gnu::always_inline]] T add(unsigned a, unsigned b, unsigned carry_in = 0) {
        return record<T>(Kind::add, a, b, a + b + carry_in);
    }
    template <typename T>
    [[gnu::always_inline]] T sub(unsigned a, unsigned b, unsigned borrow_in = 0) {
        return record<T>(Kind::sub, a, b, a - b - borrow_in);
    }
    // AND, OR, XOR and TEST clear CF, OF and AF.
    template <typename T>
    [[gnu::always_inline]] T logic(T result) {
        kind_ = kind_of<T>(Kind::logic);  // (the operands are not looked at)
        wide_ = result;
        return result;
    }
    // INC and DEC keep CF: it stands where the sum's carry would.
    template <typename T>
    [[gnu::always_inline]] T increment(T a, bool carry) {
        return record<T>(Kind::add, a, 1, T(a + 1) | unsigned(carry) << (8 * sizeof(T)));
    }
    template <typename T>
    [[gnu::always_inline]] T decrement(T a, bool carry) {
        return record<T>(Kind::sub, a, 1, T(a - 1) | unsigned(carry) << (8 * sizeof(T)));
    }

    // CF as it stands (`flags` holds it when nothing is pending).
    [[gnu::always_inline]] bool carry(std::uint16_t flags) const {
        if (kind_ == Kind::none) return flags & flag::carry;
        return (wide_ >> (is_word() ? 16 : 8)) & 1;
    }
    // Writes the pending status bits into `flags`; nothing is pending after.
    [[gnu::always_inline]] void settle(std::uint16_t& flags) {
        if (kind_ != Kind::none) [[unlikely]]
            settle_pending(flags);
    }

    // FLAGS written as a whole: what is pending no longer counts.
    void discard() { kind_ = Kind::none; }

private:
    // The operation, and in the low bit whether it was on words.
    enum class Kind : std::uint8_t { none = 0, add = 2, sub = 4, logic = 6 };
    template <typename T>
    static constexpr Kind kind_of(Kind kind) {
        return Kind(unsigned(kind) | (sizeof(T) == 2));
    }
    template <typename T>
    [[gnu::always_inline]] T record(Kind kind, unsigned a, unsigned b, unsigned wide) {
        kind_ = kind_of<T>(kind);
        a_ = a, b_ = b, wide_ = wide;
        return T(wide);
    }
    bool is_word() const { return unsigned(kind_) & 1; }
    void settle_pending(std::uint16_t& flags) {
        std::uint16_t status = 0;
        switch (unsigned(kind_)) {
        case unsigned(Kind::add): status = alu::add_status<std::uint8_t>(a_, b_, wide_); break;
        case unsigned(Kind::add) | 1: status = alu::add_status<std::uint16_t>(a_, b_, wide_); break;
        case unsigned(Kind::sub): status = alu::sub_status<std::uint8_t>(a_, b_, wide_); break;
        case unsigned(Kind::sub) | 1: status = alu::sub_status<std::uint16_t>(a_, b_, wide_); break;
        case unsigned(Kind::logic): status = alu::sign_zero_parity(std::uint8_t(wide_)); break;
        default: status = alu::sign_zero_parity(std::uint16_t(wide_)); break;
        }
        alu::set_status(flags, flag::status, status);
        kind_ = Kind::none;
    }

    Kind kind_ = Kind::none;
    unsigned a_ = 0, b_ = 0;
    unsigned wide_ = 0;  // the untruncated result
};

namespace alu {
// The ALU instructions' operation field: ADD OR ADC SBB AND SUB XOR CMP.
// `flags` is FLAGS as it stands, for the carry into ADC and SBB.
template <typename T>
[[gnu::always_inline]] inline T operate(unsigned operation, PendingStatus& status, const std::uint16_t& flags, T a,
                                        T b) {
    switch (operation & 7) {
    case 0: return status.add<T>(a, b);
    case 1: return status.logic<T>(T(a | b));
    case 2: return status.add<T>(a, b, status.carry(flags));
    case 3: return status.sub<T>(a, b, status.carry(flags));
    case 4: return status.logic<T>(T(a & b));
    case 5: return status.sub<T>(a, b);
    case 6: return status.logic<T>(T(a ^ b));
    default: status.sub<T>(a, b); return a;  // CMP keeps the destination
    }
}
constexpr bool writes_result(unsigned operation) { return (operation & 7) != 7; }
}  // namespace alu

}  // namespace platform
