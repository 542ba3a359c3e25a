// The real-number services on a machine, called through int 62h: the stack
// of nine slots, loads and stores of variables, the pop and the status exit
// of the arithmetic, the comparison's flags, and expressions evaluated in the
// order compiled code uses.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "basic/values.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace {

namespace wa = runtime::work_area;

// The operands are written as bit patterns, so the expectations compare bits and no native
// arithmetic takes part. For three, exponent field 400h gives 2^1 and the fraction 8000000000000h
// gives 1.5, so the value is 3.
constexpr std::uint64_t one = 0x3FF0'0000'0000'0000, two = 0x4000'0000'0000'0000, three = 0x4008'0000'0000'0000;

// A program whose body runs with a few 8-byte variables; after the run the
// work area can be read, also when the body ended in a raised error.
struct NumberProgram {
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition{"NUMBERS.COM"};
    // Members initialise in declaration order, so definition has to stay declared above vars,
    // whose initialisers reserve space in it.
    std::array<std::uint16_t, 4> vars{definition.variable(8), definition.variable(8), definition.variable(8),
                                      definition.variable(8)};
    // Filled in when the body starts. The reading helpers below use it as their segment, so they
    // make sense only after run.
    std::uint16_t data_seg = 0;
    // Set only once the body has returned; a raised error leaves it false, and raised_error relies
    // on that.
    bool finished = false;

    // Registers the body as the program NUMBERS, runs KTRUN and then NUMBERS. Every test case
    // builds its own NumberProgram, so no stack contents or status carry over from one case to the
    // next.
    void run(const std::function<void(basic::Basic&)>& body) {
        palmtop.programs.add(definition, [&](basic::Basic& b) {
            data_seg = b.regs().ds;
            body(b);
            finished = true;
        });
        palmtop.run("KTRUN");
        // A raised error may reach the host as a MachineFault. It is swallowed here because the
        // tests look at what the error left in memory, and raised_error still reports it.
        try {
            palmtop.run("NUMBERS");
        } catch (const platform::MachineFault&) {
        }
    }
    // Joins four words with the lowest word first. For 1.0 the first three words are 0 and the
    // word at offset + 6 is 3FF0h, which lands in bits 48 to 63.
    std::uint64_t real_at(std::uint16_t offset) {
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 4; ++k) {
            bits |= std::uint64_t(palmtop.machine->memory().read16(data_seg, std::uint16_t(offset + 2 * k))) << (16 * k);
        }
        return bits;
    }
    // Slot 0 is the top of the stack (FAC), slot 1 is ARG, and deeper values follow at rising
    // addresses, 8 bytes apart.
    std::uint64_t slot(unsigned k) { return real_at(std::uint16_t(wa::real_stack + 8 * k)); }
    std::uint8_t fp_status() { return palmtop.machine->memory().read8(data_seg, wa::fp_status); }
    // The error word is consulted only when the body was cut short; a finished run answers 0
    // whatever that word holds.
    std::uint16_t raised_error() { return finished ? 0 : palmtop.machine->memory().read16(data_seg, wa::error_number); }
};

void set_real(basic::Basic& b, std::uint16_t offset, std::uint64_t bits) {
    for (unsigned k = 0; k < 4; ++k) b.set_word(std::uint16_t(offset + 2 * k), std::uint16_t(bits >> (16 * k)));
}
// The integer travels in AX as its 16-bit pattern, so -2 is passed as FFFEh.
void push_int(basic::Basic& b, std::int16_t n) {
    b.regs().ax = std::uint16_t(n);
    b.call(0x8E);
}

// Finds the largest power of two not above n, shifts n until its leading 1 sits at bit 52 and
// masks that bit off. For 10 the exponent is 3 and the fraction is 0.25, giving 4024000000000000h.
// The argument must be at least 1, since 0 would come out as the bits of 1.
std::uint64_t int_real(int n) {  // small positive integers as reals
    std::uint64_t exponent = 0;
    while ((2u << exponent) <= unsigned(n)) ++exponent;
    return ((1023 + exponent) << 52) | ((std::uint64_t(n) << (52 - exponent)) & 0x000F'FFFF'FFFF'FFFF);
}

// After ten pushes the nine slots hold 10 down to 2. The pop moves each value one slot up, so
// slots 0 to 7 read 9 down to 2, while slot 8 has nothing below it to take over and keeps its 2.
TEST(RealStackServices, ATenthPushLosesTheFirstValueAndAPopKeepsTheDeepestSlot) {
    NumberProgram p;
    p.run([&](basic::Basic& b) {
        for (int n = 1; n <= 10; ++n) push_int(b, std::int16_t(n));
        b.regs().si = p.vars[0];
        b.call(0x95);  // store_double pops once
    });
    ASSERT_EQ(p.raised_error(), 0);
    EXPECT_EQ(p.real_at(wa::popped_real), int_real(10));
    for (unsigned k = 0; k < 8; ++k) EXPECT_EQ(p.slot(k), int_real(9 - int(k))) << "slot " << k;
    EXPECT_EQ(p.slot(8), int_real(2)) << "1 was lost, 2 sits in slots 7 and 8";
}

// The four pushes leave, from the top, 1 + 2^-24, -5, -2^31 and -32768. The stores then take them
// off in that order, so each check also depends on the earlier services popping exactly once.
TEST(RealStackServices, LoadsAndStoresMoveVariablesExactly) {
    NumberProgram p;
    std::uint16_t ax = 0, dx = 0, single_low = 0, single_high = 0;
    p.run([&](basic::Basic& b) {
        auto& r = b.regs();
        push_int(b, -32768);
        // DX carries the high word and AX the low one: 8000h and 0000h make 80000000h, which is
        // -2^31.
        r.ax = 0x0000;
        r.dx = 0x8000;
        b.call(0x8F);  // push_long -2^31
        b.set_word(p.vars[0], 0x0000);
        b.set_word(std::uint16_t(p.vars[0] + 2), 0xC0A0);  // the single -5
        r.si = p.vars[0];
        b.call(0x90);
        // This value lies exactly halfway between the singles 1 and 1 + 2^-23. Rounding to even
        // would give 3F800000h; the expected 3F800001h shows the tie going up.
        set_real(b, p.vars[1], 0x3FF0'0000'1000'0000);  // 1 + 2^-24
        r.si = p.vars[1];
        b.call(0x91);
        r.si = p.vars[2];
        b.call(0x94);  // store_single: a tie rounds away from zero
        single_low = b.word(p.vars[2]);
        single_high = b.word(std::uint16_t(p.vars[2] + 2));
        r.si = p.vars[3];
        b.call(0x95);  // store_double of -5
        b.call(0x93);  // pop_long of -2^31
        ax = r.ax;
        dx = r.dx;
    });
    ASSERT_EQ(p.raised_error(), 0);
    EXPECT_EQ(single_low, 0x0001);
    EXPECT_EQ(single_high, 0x3F80);
    EXPECT_EQ(p.real_at(p.vars[3]), 0xC014'0000'0000'0000u);
    EXPECT_EQ(ax, 0x0000);
    EXPECT_EQ(dx, 0x8000);
    EXPECT_EQ(p.slot(0), 0xC0E0'0000'0000'0000u) << "-32768 is left";
}

// Negating 0 has to flip the sign bit as well, and the swap then has to carry that -0 to slot 1
// unchanged, so the check is on bits and not on the value.
TEST(RealStackServices, SwapNegAndAbsWorkInPlace) {
    NumberProgram p;
    p.run([](basic::Basic& b) {
        push_int(b, 3);
        push_int(b, 0);
        b.call(0x9D);  // -0
        b.call(0x96);  // FAC 3, ARG -0
    });
    EXPECT_EQ(p.slot(0), three);
    EXPECT_EQ(p.slot(1), 0x8000'0000'0000'0000u);
    NumberProgram q;
    q.run([](basic::Basic& b) {
        push_int(b, -2);
        b.call(0x57);
    });
    EXPECT_EQ(q.slot(0), two);
}

// Each value sits just past what its target can hold, and the 7 beneath it shows whether the stack
// moved. The failing value must still be in slot 0 and the 7 in slot 1.
TEST(RealStackServices, ConversionErrorsRaiseBeforeThePop) {
    struct Row {
        const char* name;
        std::uint8_t service;
        std::uint64_t value;
    };
    // 32767.5 is within half a unit of the integer range but rounds to 32768, one too many. 2^31
    // is one above the largest long, and 2^128 is above the largest finite single.
    const Row rows[] = {
        {"pop_int of 32767.5", 0x92, 0x40DF'FFE0'0000'0000},
        {"pop_long of 2^31", 0x93, 0x41E0'0000'0000'0000},
        {"store_single of 2^128", 0x94, 0x47F0'0000'0000'0000},
    };
    for (const auto& row : rows) {
        NumberProgram p;
        p.run([&](basic::Basic& b) {
            push_int(b, 7);
            set_real(b, p.vars[0], row.value);
            b.regs().si = p.vars[0];
            b.call(0x91);
            b.regs().si = p.vars[1];
            b.call(row.service);
        });
        EXPECT_EQ(p.raised_error(), 6) << row.name;
        EXPECT_EQ(p.slot(0), row.value) << row.name;
        EXPECT_EQ(p.slot(1), int_real(7)) << row.name;
        // The body never writes this variable, so 0 means it still has its starting contents.
        EXPECT_EQ(p.real_at(p.vars[1]), 0u) << row.name << ": nothing stored";
    }
}

// The result takes the place of both operands: infinity ends in slot 0 and the 9 moves from slot 2
// to slot 1. The old FAC, 1, is kept in popped_real, so the pop has already happened when error 11
// is raised.
TEST(RealStackServices, ArithmeticPopsOnceAndLeavesItsResultInFacWhenItRaises) {
    NumberProgram p;
    p.run([](basic::Basic& b) {
        push_int(b, 9);
        push_int(b, 0);  // ARG 0
        push_int(b, 1);  // FAC 1
        b.call(0x9B);    // FAC / ARG = 1 / 0
    });
    EXPECT_EQ(p.raised_error(), 11);
    EXPECT_EQ(p.slot(0), 0x7FF0'0000'0000'0000u);
    EXPECT_EQ(p.slot(1), int_real(9)) << "one pop";
    EXPECT_EQ(p.fp_status(), 4);
    EXPECT_EQ(p.real_at(wa::popped_real), one);
}

TEST(RealStackServices, TheStatusStaysUntilTheNextArithmeticStep) {
    NumberProgram p;
    p.run([&](basic::Basic& b) {
        b.set_byte(wa::fp_status, 2);  // as a trapped error would leave it
        push_int(b, 2);
        push_int(b, 3);
        b.call(0x9E);  // the comparison neither reads nor writes the status
        // The status has to be copied before service 97h runs, because that addition overwrites it
        // with 0. Only one byte is stored, hence the mask in the check.
        b.set_byte(p.vars[0], b.byte(wa::fp_status));
        push_int(b, 2);
        push_int(b, 3);
        b.call(0x97);
    });
    ASSERT_EQ(p.raised_error(), 0);
    EXPECT_EQ(p.real_at(p.vars[0]) & 0xFF, 2u);
    EXPECT_EQ(p.fp_status(), 0);
    EXPECT_EQ(p.slot(0), int_real(5));
}

// Carry means FAC is below ARG, zero means equal, and an unordered pair sets zero, carry and
// parity together. A caller that tests zero alone would therefore take a NaN for an equal operand.
TEST(RealStackServices, ComparisonPopsBothAndAnswersInTheFlags) {
    struct Row {
        const char* name;
        std::uint64_t fac, arg;
        bool zero, carry, parity;
    };
    const Row rows[] = {
        {"-0 = +0", 0x8000'0000'0000'0000, 0, true, false, false},
        {"1 vs NaN", one, 0xFFFF'FFFF'FFFF'FFFF, true, true, true},
        {"-inf < -1E308", 0xFFF0'0000'0000'0000, 0xFFE1'CCF3'85EB'C8A0, false, true, false},
        {"3 > 2", three, two, false, false, false},
    };
    for (const auto& row : rows) {
        NumberProgram p;
        std::uint16_t flags = 0;
        p.run([&](basic::Basic& b) {
            push_int(b, 5);
            set_real(b, p.vars[0], row.arg);
            set_real(b, p.vars[1], row.fac);
            // ARG goes first, so the second push leaves FAC on top; swapping the two pushes would
            // turn less into greater.
            b.regs().si = p.vars[0];
            b.call(0x91);
            b.regs().si = p.vars[1];
            b.call(0x91);
            b.call(0x9E);
            flags = b.regs().flags;
        });
        ASSERT_EQ(p.raised_error(), 0) << row.name;
        EXPECT_EQ((flags & platform::flag::zero) != 0, row.zero) << row.name;
        EXPECT_EQ((flags & platform::flag::carry) != 0, row.carry) << row.name;
        EXPECT_EQ((flags & platform::flag::parity) != 0, row.parity) << row.name;
        EXPECT_EQ(p.slot(0), int_real(5)) << row.name << ": both popped";
    }
}

// A function overwrites slot 0 without a pop. SQR turns 100 into 10, the swap brings the 4 up, and
// its negation makes LOG fail with the NaN in slot 0, while the 10 stays in slot 1.
TEST(RealStackServices, FunctionsReplaceFacAndRaiseOnAnyStatus) {
    NumberProgram p;
    p.run([](basic::Basic& b) {
        push_int(b, 4);
        push_int(b, 100);
        b.call(0x74);  // SQR(100) = 10, exactly
        b.call(0x96);
        b.call(0x9D);
        b.call(0x6A);  // LOG(-4)
    });
    EXPECT_EQ(p.raised_error(), 5);
    EXPECT_EQ(p.slot(0), 0xFFFF'FFFF'FFFF'FFFFu);
    EXPECT_EQ(p.slot(1), 0x4024'0000'0000'0000u);
    EXPECT_EQ(p.fp_status(), 3);
}

TEST(RealStackServices, ExpressionsInCompiledOrderGiveTheLibrarysLastBit) {
    NumberProgram p;
    std::uint16_t vars[6] = {};
    const std::uint64_t constants[] = {0x4022'3333'3333'3333, 0x4005'9999'9999'999A,   // 9.1, 2.7
                                       0x3FF6'918B'CBFF'715D, 0x3FFB'7842'5CAC'9D36};  // 1.4105..., 1.7168...
    basic::DoubleVar c[4];
    // The constants and result variables are added to the definition before run registers it as a
    // program.
    for (int i = 0; i < 4; ++i) c[i] = basic::real_constant(p.definition, constants[i]);
    for (auto& v : vars) v = p.definition.variable(8);
    p.run([&](basic::Basic& b) {
        using basic::Real;
        basic::let(b, basic::DoubleVar{vars[0]}, Real(c[0]) / Real(c[1]));
        // The left factor is pushed first and becomes ARG. This product and the next use the same
        // factors in opposite order and differ in the last bit (969h against 968h), so operand
        // order must be kept when expressions are rearranged.
        basic::let(b, basic::DoubleVar{vars[1]}, Real(c[2]) * Real(c[3]));
        basic::let(b, basic::DoubleVar{vars[2]}, Real(c[3]) * Real(c[2]));
        basic::let(b, basic::DoubleVar{vars[3]}, Real::integer(3) - Real::integer(3));
        basic::let(b, basic::DoubleVar{vars[4]}, power(Real::integer(2), Real::integer(10)));
        basic::let(b, basic::DoubleVar{vars[5]}, basic::atn(Real::integer(1)) * Real::integer(4));
    });
    ASSERT_EQ(p.raised_error(), 0);
    EXPECT_EQ(p.real_at(vars[0]), 0x400A'F684'BDA1'2F67u) << "9.1 / 2.7";
    EXPECT_EQ(p.real_at(vars[1]), 0x4003'5F9E'8DE9'0969u) << "ARG 1.4105..., FAC 1.7168...";
    EXPECT_EQ(p.real_at(vars[2]), 0x4003'5F9E'8DE9'0968u) << "the other way round";
    EXPECT_EQ(p.real_at(vars[3]), 0u) << "3 - 3 is +0";
    EXPECT_EQ(p.real_at(vars[4]), 0x4090'0000'0000'0000u) << "2 ^ 10";
    EXPECT_EQ(p.real_at(vars[5]), 0x4009'21FB'5444'2D18u) << "pi";
}

}  // namespace
