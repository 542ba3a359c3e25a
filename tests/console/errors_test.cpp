// The errors of the screen, graphics, keyboard and printer services: an
// untrapped error is reported and ends the program.
#include <gtest/gtest.h>

#include "screen_program.hpp"

using namespace console_test;

TEST(ConsoleErrors, ArgumentsOutsideTheirRangeAreError5) {
    struct Row {
        const char* statement;
        std::function<void(basic::Basic&)> run;
    };
    const Row rows[] = {
        {"LOCATE 9,1", [](basic::Basic& b) { basic::locate(b, 9, 1); }},
        {"LOCATE 1,41", [](basic::Basic& b) { basic::locate(b, 1, 41); }},
        {"LOCATE 0,1", [](basic::Basic& b) { basic::locate(b, 0, 1); }},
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
        bool went_on = false;
        program.run([&](basic::Basic& b) {
            row.run(b);
            went_on = true;
        });
        EXPECT_FALSE(went_on) << row.statement;
        EXPECT_EQ(program.reported_error(), 5) << row.statement;
    }
}

TEST(ConsoleErrors, PrinterStatusGivesOutOfPaperIoErrorOrTimeOutAfterTheBytesSent) {
    struct Row {
        std::uint8_t status;
        int error;
    };
    const Row rows[] = {{0x20, 27}, {0x29, 27}, {0x08, 57}, {0x09, 57}, {0x01, 24}};
    for (const Row& row : rows) {
        ScreenProgram program;
        const auto text = basic::string_constant(program.definition, "abcdef");
        std::string printed;
        program.machine.set_vector(0x17, program.machine.add_rom_routine(0x00FE, "test printer", [&](platform::Machine& m) {
            if (printed.size() == 3) {
                m.regs().set_ah(row.status | 0x80);
                return;
            }
            printed.push_back(char(m.regs().al()));
            m.regs().set_ah(0x90);
        }));
        program.run([&](basic::Basic& b) { basic::lprint(b, text); });
        EXPECT_EQ(printed, "abc") << "nothing after the failing byte is sent, status " << int(row.status);
        EXPECT_EQ(program.reported_error(), row.error) << "status " << int(row.status);
    }
}
