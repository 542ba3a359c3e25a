// FRE, DEF SEG, LPOS and BEEP.
#include <gtest/gtest.h>

#include <bit>

#include "basic/control_flow.hpp"
#include "basic/devices.hpp"
#include "basic/error_trapping.hpp"
#include "basic/memory.hpp"
#include "basic/strings.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;
using basic::Real;

// Checks FRE, DEF SEG, LPOS and BEEP by running tiny programs and comparing results with the work
// area or with constants. push_fre leaves its number pushed, so each call is followed by pop_fac,
// which has service 95h store it in a double variable and then assembles the host double from the
// variable's four words, lowest first. Work area words are read inside the running program and
// kept in locals, and most expectations are checked after it has ended.
double pop_fac(Basic& b, basic::DoubleVar into) {
    b.regs().si = into.offset;
    b.call(0x95);
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < 4; ++k) bits |= std::uint64_t(b.word(std::uint16_t(into.offset + 2 * k))) << (16 * k);
    return std::bit_cast<double>(bits);
}

TEST(Fre, TheThreeSelectors) {
    basic::ProgramDefinition definition("FRE.COM");
    const auto x = basic::double_variable(definition);
    const auto s = basic::string_variable(definition);
    const auto text = basic::string_constant(definition, "twelve chars");
    const std::uint16_t stack_bytes = definition.regions().stack_bytes;
    double stack_free = 0, stack_free_in_gosub = 0, string_free = 0, string_free_after = 0, memory_free = 0;
    std::uint32_t memory_expected = 0;
    test_support::run_program(definition, [&](Basic& b) {
        basic::push_fre(b, -2);
        stack_free = pop_fac(b, x);
        basic::push_fre(b, 0);
        string_free = pop_fac(b, x);
        basic::let(b, s, basic::String(text));
        // Selector 7 is neither -1 nor -2 and reports the string space just as 0 does.
        basic::push_fre(b, 7);
        string_free_after = pop_fac(b, x);
        basic::push_fre(b, -1);
        memory_free = pop_fac(b, x);
        const std::uint16_t top = b.memory().read16(b.word(wa::string_seg), 0);
        // The segment difference counts paragraphs of 16 bytes, and the rounded top less 1024 is
        // added. With a difference of 1000h and a top of FFF0h this gives 65536 + 64496 = 130032.
        memory_expected = std::uint32_t(std::uint16_t(b.word(wa::memory_end_seg) - b.word(wa::string_end_seg))) * 16 +
                          std::uint32_t((top & 0xFFF0) - 1024);
        // Deeper calls use more of the stack than the statements before.
        basic::gosub(b, [&] { basic::gosub(b, [&] {
            basic::push_fre(b, -2);
            stack_free_in_gosub = pop_fac(b, x);
        }); });
    });
    // A few bytes are already in use when the first statement runs, so the test allows up to 31
    // below the full size.
    EXPECT_GT(stack_free, stack_bytes - 32) << "nearly the whole stack right after start";
    EXPECT_LE(stack_free, stack_bytes);
    EXPECT_EQ(stack_free_in_gosub, stack_free - 4) << "two return addresses deeper";
    EXPECT_EQ(string_free, 32750) << "a 64 KB string space reports at most 32750";
    // Storing the 12 characters does not show, because the free space is still above the cap.
    EXPECT_EQ(string_free_after, 32750);
    EXPECT_EQ(memory_free, double(memory_expected));
}

TEST(Fre, TheStringSpaceTopBelowTheCap) {
    basic::ProgramRegions regions;
    basic::ProgramDefinition definition("SMALL.COM", regions);
    const auto x = basic::double_variable(definition);
    const auto s = basic::string_variable(definition);
    const auto text = basic::string_constant(definition, std::string(200, '*'));
    double before = 0, after = 0;
    test_support::Palmtop palmtop;
    // Both the size and the top word at offset 0 of the string segment are lowered, before the
    // first string is stored. The new top, 1FF0h or 8176, is below the cap of 32750, so the space
    // taken by a string becomes visible.
    const auto run = test_support::run_program(palmtop, definition, [&](Basic& b) {
        // A string space of 2000h bytes, as a program in less memory would have.
        b.set_word(wa::string_space_size, 0x2000);
        b.memory().write16(b.word(wa::string_seg), 0, 0x2000 - 0x10);
        basic::push_fre(b, 0);
        before = pop_fac(b, x);
        basic::let(b, s, basic::String(text));
        basic::push_fre(b, 0);
        after = pop_fac(b, x);
    });
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(before, 0x2000 - 0x10);
    // 8176 - 208 leaves 7968.
    EXPECT_EQ(after, before - 208) << "a block of 200 characters takes 208 bytes";
}

TEST(DefSeg, StoresTheSegmentOrFailsWithError6) {
    struct Row {
        const char* name;
        Real value;
        std::uint16_t def_seg;  // expected, when no error
        std::uint16_t error;
    };
    // Values outside -32768 to 32767 are made by arithmetic on operands inside it: 5800h + 5800h
    // is B000h, and 256 * 256 is 65536, the first value too large for a segment.
    const Row rows[] = {
        {"B000h", Real::integer(0x5800) + Real::integer(0x5800), 0xB000, 0},
        {"-1 is FFFFh", Real::integer(-1), 0xFFFF, 0},
        {"65536", Real::integer(256) * Real::integer(256), 0, 6},
        {"-32769", Real::integer(-32768) - Real::integer(1), 0, 6},
    };
    for (const Row& row : rows) {
        // A new program for each row, so a segment stored by one row cannot be seen by the next.
        basic::ProgramDefinition definition("SEG.COM");
        const basic::ErrorHandler handler = definition.error_handler();
        std::uint16_t seen = 0, err = 0;
        test_support::run_program(definition, [&](Basic& b) {
            basic::on_error_goto(b, handler);
            basic::trap_errors(handler, [&] { basic::def_seg(b, row.value); }, [&] {
                err = basic::err(b);
                basic::resume(b);
            });
            seen = b.word(wa::def_seg);
        });
        EXPECT_EQ(err, row.error) << row.name;
        // After error 6 the word must still hold FFFFh: the failed statement stores nothing.
        EXPECT_EQ(seen, row.error == 0 ? row.def_seg : 0xFFFF) << row.name;
    }
}

TEST(Lpos, ThePrinterColumnFromOne) {
    basic::ProgramDefinition definition("LPOS.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    std::int16_t first = 0, later = 0;
    std::uint16_t err = 0;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        first = basic::lpos(b, 0);
        // The work area counts the column from 0 and LPOS from 1, so 12 stored here is answered as
        // 13.
        b.set_word(wa::printer_column, 12);
        later = basic::lpos(b, 1);
        // Printer numbers 0 and 1 are accepted above; 2 is refused with error 5.
        basic::trap_errors(handler, [&] { basic::lpos(b, 2); }, [&] {
            err = basic::err(b);
            basic::resume(b);
        });
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 13);
    EXPECT_EQ(err, 5);
}

TEST(Beep, SoundsThePalmtopSignal) {
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition("BEEP.COM");
    // The palmtop is created by the test and passed in, so that its BIOS can still be asked for
    // the number of beeps after the run.
    test_support::run_program(palmtop, definition, [](Basic& b) { basic::beep(b); });
    EXPECT_EQ(palmtop.machine->palmtop_bios().beeps(), 1u);
}

}  // namespace
