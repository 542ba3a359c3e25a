// Service 02h through the binding's arrays: element addresses, the bounds
// checks, and error 9 with the stack restored.
#include <gtest/gtest.h>

#include "basic/arrays.hpp"
#include "basic/control_flow.hpp"
#include "basic/error_trapping.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

// Looks up array elements through service 02h and checks the address, the error number and the
// stack pointer. The helper access declares an array and an error handler, then makes one lookup
// under trap_errors: either the body stores the offset, or the handler stores the error and SP and
// the offset stays -1. The table test uses this helper for valid and invalid subscripts. The other
// tests call the service with hand-pushed subscripts, or let the error go untrapped to see the
// report.
struct Outcome {
    std::int32_t offset = -1;  // from element 0; -1 when the handler ran
    std::uint16_t err = 0, sp_in_handler = 0, sp_before = 0;
};

// One element access of `subscripts` in an array of `element_size` bytes with `upper_bounds`.
Outcome access(std::uint16_t element_size, std::initializer_list<std::uint16_t> upper_bounds,
               std::vector<std::int16_t> subscripts) {
    basic::ProgramDefinition definition("ARRAY.COM");
    // The handler and the array are both declared on the definition before the program runs.
    const basic::ErrorHandler handler = definition.error_handler();
    const basic::ArrayDescriptor array =
        basic::declare_array(definition, basic::array_type::integer, element_size,
                             std::span(upper_bounds.begin(), upper_bounds.size()));
    Outcome outcome;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        // Taken before any subscript is pushed, so the handler's SP can be compared with it.
        outcome.sp_before = b.regs().sp;
        basic::trap_errors(handler, [&] {
            // The descriptor's first word holds the address of element 0. Subtracting it makes the
            // result independent of where the array lies, and 32 bits keep the difference from
            // wrapping.
            const std::uint16_t element_0 = b.word(array.offset);
            outcome.offset = std::int32_t(basic::element_address(b, array, subscripts)) - element_0;
        }, [&] {
            outcome.err = basic::err(b);
            outcome.sp_in_handler = b.regs().sp;
            basic::resume(b);
        });
    });
    return outcome;
}

TEST(ArrayElement, AddressesAndBoundsChecks) {
    struct Row {
        const char* name;
        std::uint16_t element_size;
        std::initializer_list<std::uint16_t> upper_bounds;
        std::vector<std::int16_t> subscripts;
        std::int32_t offset;  // -1: error 9
    };
    // Dimension 1 varies fastest: with bounds 3 and 4, element (2, 3) is number 2 + 3 * 4 = 14, at
    // byte 28 for 2-byte elements. A negative subscript passes the signed bound check but is
    // multiplied as unsigned: -1 is FFFFh, and FFFFh * 4 no longer fits in 16 bits. -32768 is
    // 8000h, which already overflows when doubled.
    const Row rows[] = {
        {"element 10 of 0..10, 4 bytes each", 4, {10}, {10}, 40},
        {"element 0", 4, {10}, {0}, 0},
        {"subscript 11 above the bound", 4, {10}, {11}, -1},
        {"subscript -1 fails the size multiplication", 4, {10}, {-1}, -1},
        {"subscript -32768 passes the signed bound, fails the multiplication", 2, {10}, {-32768}, -1},
        {"two dimensions: (2, 3) of 0..3 by 0..4", 2, {3, 4}, {2, 3}, 28},
        {"two dimensions: the last element", 2, {3, 4}, {3, 4}, 38},
        {"two dimensions: dimension 2 above its bound", 2, {3, 4}, {0, 5}, -1},
        {"two dimensions: dimension 1 above its bound", 2, {3, 4}, {4, 0}, -1},
        {"two dimensions: negative in dimension 2 overflows its multiplier", 2, {3, 4}, {0, -1}, -1},
        {"three dimensions", 8, {1, 2, 3}, {1, 2, 3}, 8 * (1 + 2 * 2 + 3 * 6)},
    };
    for (const Row& row : rows) {
        const Outcome outcome = access(row.element_size, row.upper_bounds, row.subscripts);
        EXPECT_EQ(outcome.offset, row.offset) << row.name;
        // A row that expects -1 must also show error 9 and a stack without the pushed subscripts.
        if (row.offset < 0) {
            EXPECT_EQ(outcome.err, 9) << row.name;
            EXPECT_EQ(outcome.sp_in_handler, outcome.sp_before) << row.name << ": saved_sp drops the subscripts";
        }
    }
}

TEST(ArrayElement, KeepsRegistersAndConsumesTheSubscripts) {
    basic::ProgramDefinition definition("ARRAY.COM");
    const auto array = basic::double_array(definition, {5, 5});
    struct {
        std::uint16_t ax = 0, bx = 0, cx = 0, di = 0, sp_before = 0, sp_after = 0;
        std::uint16_t waiting[4] = {};  // where they waited while the address was computed
    } seen;
    test_support::run_program(definition, [&](Basic& b) {
        auto& r = b.regs();
        r.ax = 0x1111;
        r.bx = 0x2222;
        r.cx = 0x3333;
        r.di = 0x4444;
        seen.sp_before = r.sp;
        // The last dimension is pushed first, so that dimension 1 is on top when the service takes
        // them.
        b.machine().push16(1);  // dimension 2
        b.machine().push16(4);  // dimension 1 on top
        r.si = array.descriptor().offset;
        b.call(0x02);
        // Copies the registers straight after the call. The whole struct is replaced, so sp_before
        // is passed through to keep its value.
        seen = {r.ax, r.bx, r.cx, r.di, seen.sp_before, r.sp, {}};
        // The service parks the caller's AX, BX, CX and DI in the scratch area, in that order, and
        // the words are still there after it returns.
        for (std::uint16_t k = 0; k < 4; ++k) seen.waiting[k] = b.word(std::uint16_t(wa::scratch + 2 * k));
    });
    EXPECT_EQ(seen.ax, 0x1111);
    EXPECT_EQ(seen.bx, 0x2222);
    EXPECT_EQ(seen.cx, 0x3333);
    EXPECT_EQ(seen.di, 0x4444);
    // Equal values mean that the service itself removed both subscript words, 4 bytes; the caller
    // must not pop them again.
    EXPECT_EQ(seen.sp_after, seen.sp_before);
    const std::uint16_t waiting[] = {0x1111, 0x2222, 0x3333, 0x4444};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(seen.waiting[k], waiting[k]) << "word " << k << " of the scratch area";
}

TEST(ArrayElement, AnUntrappedSubscriptErrorReportsTheLine) {
    basic::ProgramDefinition definition("ARRAY.COM");
    const auto array = basic::single_array(definition, {10});
    const auto run = test_support::run_program(definition, [&](Basic& b) {
        // Sets the line that the report names; it has to run before the failing access.
        basic::line_number(b, 120);
        // Subscript 11 is one above the bound 10, and with no handler set the error ends the
        // program with its report.
        array.at(b, {11});
    });
    EXPECT_EQ(run.output, "\r\nError 9 at line: 120 ");
}

}  // namespace
