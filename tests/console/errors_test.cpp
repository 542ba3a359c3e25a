// The errors of the screen, graphics, keyboard and printer services, trapped
// by an ON ERROR handler, and what the failing statement leaves behind.
#include <gtest/gtest.h>

#include "basic/error_trapping.hpp"
#include "screen_program.hpp"

using namespace console_test;

namespace {
// Holds what an error handler sees at the moment a statement fails. The helper below arms the
// handler, runs a preparing step and then the statement, and copies this state out of the emulated
// program, so the checks are made after the run has ended. If no error is trapped the fields stay
// 0, which matches none of the error numbers expected below.
struct Trapped {
    int error = 0;
    int row = 0, column = 0;
    int printer_column = 0;
};

// Runs `statement` with errors trapped; the handler notes ERR, the cursor and
// the printer column.
Trapped trapped(ScreenProgram& program, std::function<void(basic::Basic&)> before,
                std::function<void(basic::Basic&)> statement) {
    const basic::ErrorHandler handler = program.definition.error_handler();
    Trapped seen;
    program.run([&](basic::Basic& b) {
        // The handler is armed before the preparing step, but the local trap covers just the
        // statement; the preparing step is expected to succeed.
        basic::on_error_goto(b, handler);
        before(b);
        basic::trap_errors(handler, [&] { statement(b); }, [&] {
            // The state is read as the handler's first action, ahead of resume, so it is what the
            // failing statement left behind.
            seen = {basic::err(b), basic::csrlin(b), basic::pos(b), b.word(wa::printer_column)};
            basic::resume(b);
        });
    });
    return seen;
}
}  // namespace

TEST(ConsoleErrors, ArgumentsOutsideTheirRangeAreError5AndNothingMoves) {
    struct Row {
        const char* statement;
        std::function<void(basic::Basic&)> run;
    };
    // The LOCATE rows test just beyond the screen's edges, and with the row omitted the column is
    // still checked. The graphics rows rely on a new program being in text mode.
    const Row rows[] = {
        {"LOCATE 9,1", [](basic::Basic& b) { basic::locate(b, 9, 1); }},
        {"LOCATE 1,41", [](basic::Basic& b) { basic::locate(b, 1, 41); }},
        {"LOCATE 0,1", [](basic::Basic& b) { basic::locate(b, 0, 1); }},
        {"LOCATE 2,0", [](basic::Basic& b) { basic::locate(b, 2, 0); }},
        {"LOCATE 9,0", [](basic::Basic& b) { basic::locate(b, 9, 0); }},
        {"LOCATE ,0", [](basic::Basic& b) { basic::locate(b, basic::omitted, 0); }},
        {"SCREEN 2", [](basic::Basic& b) { basic::screen(b, 2); }},
        {"SCREEN -1", [](basic::Basic& b) { basic::screen(b, -1); }},
        {"PSET in text mode", [](basic::Basic& b) { basic::pset(b, 1, 1); }},
        {"POINT in text mode", [](basic::Basic& b) { basic::point(b, 1, 1); }},
        {"LINE in text mode", [](basic::Basic& b) { basic::line(b, 1, 1, 5, 5); }},
        {"CIRCLE in text mode", [](basic::Basic& b) { basic::circle(b, 10, 10, 3); }},
        {"INPUT$(-1)", [](basic::Basic& b) { basic::print(b, basic::input_chars(-1)); }},
    };
    for (const Row& row : rows) {
        ScreenProgram program;
        // The cursor is parked at 3,7, which none of the LOCATE rows names, so a statement that
        // applied one argument before refusing the other would show: LOCATE 9,1 must not leave
        // column 1.
        const Trapped seen = trapped(program, [](basic::Basic& b) { basic::locate(b, 3, 7); }, row.run);
        EXPECT_EQ(seen.error, 5) << row.statement;
        EXPECT_EQ(seen.row, 3) << row.statement;
        EXPECT_EQ(seen.column, 7) << row.statement;
    }
}

TEST(ConsoleErrors, AnUntrappedErrorIsReportedAndEndsTheProgram) {
    ScreenProgram program;
    bool went_on = false;
    program.run([&](basic::Basic& b) {
        // No handler is armed here, so the error must end the run before the next line sets the
        // flag.
        basic::locate(b, 1, 41);
        went_on = true;
    });
    EXPECT_FALSE(went_on);
    EXPECT_EQ(program.reported_error(), 5);
}

TEST(ConsoleErrors, PrintOfAnInfinityIsError6AndWritesNothing) {
    ScreenProgram program;
    // The bit pattern of positive infinity in the IEEE double format: exponent bits all set,
    // fraction zero.
    const basic::DoubleVar infinity = basic::real_constant(program.definition, 0x7FF0000000000000);
    const Trapped seen = trapped(program, [](basic::Basic& b) { basic::cls(b); },
                                 [&](basic::Basic& b) { basic::print(b, infinity); });
    EXPECT_EQ(seen.error, 6);
    EXPECT_EQ(seen.column, 1);
    EXPECT_EQ(program.row(1), std::string(40, ' '));
}

TEST(ConsoleErrors, PrinterStatusGivesOutOfPaperIoErrorOrTimeOutAfterTheBytesSent) {
    struct Row {
        std::uint8_t status;
        int error;
    };
    // With several bits set one takes precedence: 0x29 contains 0x20, 0x08 and 0x01 and gives 27,
    // 0x09 gives 57, and 0x01 has to stand alone to give 24.
    const Row rows[] = {{0x20, 27}, {0x29, 27}, {0x08, 57}, {0x09, 57}, {0x01, 24}};
    for (const Row& row : rows) {
        ScreenProgram program;
        const auto text = basic::string_constant(program.definition, "abcdef");
        std::string printed;
        // Stands in for the BIOS printer service, interrupt 17h, which takes the character in AL
        // and returns the status in AH. It accepts three characters and answers each later call
        // with the row's status; 0x90 has none of the error bits set.
        program.machine.set_vector(0x17, program.machine.add_rom_routine(0x00FE, "test printer", [&](platform::Machine& m) {
            if (printed.size() == 3) {
                m.regs().set_ah(row.status | 0x80);
                return;
            }
            printed.push_back(char(m.regs().al()));
            m.regs().set_ah(0x90);
        }));
        const Trapped seen = trapped(program, [](basic::Basic&) {}, [&](basic::Basic& b) { basic::lprint(b, text); });
        EXPECT_EQ(printed, "abc") << "nothing after the failing byte is sent, status " << int(row.status);
        EXPECT_EQ(seen.error, row.error) << "status " << int(row.status);
        // Three accepted characters and the refused "d" make 3 + 1 = 4.
        EXPECT_EQ(seen.printer_column, 4) << "the failing byte is counted, status " << int(row.status);
    }
}
