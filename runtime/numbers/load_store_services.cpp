// Services 8Eh-96h, 9Dh and 57h: moving numbers between registers, variables
// and the real-number stack.  None of them touches fp_status.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime::numbers {

namespace {

// Shared by the integer, long and single conversions below when FAC is out of the target's range.
constexpr std::uint16_t value_does_not_fit = 6;

// Low word first: 0000h then 3F80h give the bits 3F800000h, which is 1.0. The cast keeps the
// second offset in 16 bits, so FFFEh is followed by 0000h.
Single read_single(const Runtime& runtime, std::uint16_t offset) {
    return Single{std::uint32_t(runtime.word(offset)) | (std::uint32_t(runtime.word(std::uint16_t(offset + 2))) << 16)};
}

void write_single(Runtime& runtime, std::uint16_t offset, Single value) {
    runtime.set_word(offset, std::uint16_t(value.bits));
    runtime.set_word(std::uint16_t(offset + 2), std::uint16_t(value.bits >> 16));
}

// The push must come first, since set_fac alone would overwrite the value already on top.
void push_value(Runtime& runtime, Real value) {
    real_push(runtime);
    set_fac(runtime, value);
}

}  // namespace

void push_int(Runtime& runtime) { push_value(runtime, int_to_real(std::int16_t(runtime.regs().ax))); }

// DX holds the high word and AX the low one: FFFFh and FFFEh give -2.
void push_long(Runtime& runtime) {
    const auto& r = runtime.regs();
    push_value(runtime, long_to_real(std::int32_t((std::uint32_t(r.dx) << 16) | r.ax)));
}

void push_single(Runtime& runtime) { push_value(runtime, single_to_real(read_single(runtime, runtime.regs().si))); }

void push_double(Runtime& runtime) { push_value(runtime, read_real(runtime, runtime.regs().si)); }

// The conversions raise before the pop, so a failing value stays on the stack.
void pop_int(Runtime& runtime) {
    const IntConversion n = real_to_int(fac(runtime));
    if (n.overflow) runtime.raise(value_does_not_fit);
    runtime.regs().ax = std::uint16_t(n.value);
    real_pop(runtime);
}

void pop_long(Runtime& runtime) {
    const LongConversion n = real_to_long(fac(runtime));
    if (n.overflow) runtime.raise(value_does_not_fit);
    // Splitting the unsigned pattern keeps the sign in DX: -2 leaves FFFEh in AX and FFFFh in DX.
    runtime.regs().ax = std::uint16_t(std::uint32_t(n.value));
    runtime.regs().dx = std::uint16_t(std::uint32_t(n.value) >> 16);
    real_pop(runtime);
}

void store_single(Runtime& runtime) {
    const SingleConversion s = real_to_single(fac(runtime));
    // Raised ahead of the write too, so an overflow leaves the variable at SI unchanged.
    if (s.overflow) runtime.raise(value_does_not_fit);
    write_single(runtime, runtime.regs().si, s.value);
    real_pop(runtime);
}

// The value is stored at full width, so no range check is needed.
void store_double(Runtime& runtime) {
    write_real(runtime, runtime.regs().si, fac(runtime));
    real_pop(runtime);
}

// FAC is saved first because set_fac replaces it; the stack depth stays the same.
void fp_swap(Runtime& runtime) {
    const Real top = fac(runtime);
    set_fac(runtime, arg(runtime));
    set_arg(runtime, top);
}

void fp_neg(Runtime& runtime) { set_fac(runtime, real_neg(fac(runtime))); }

void fp_abs(Runtime& runtime) { set_fac(runtime, real_abs(fac(runtime))); }

}  // namespace runtime::numbers
