// PRINT of strings on the text screen, through DOS console output, and the line trace.
#include <gtest/gtest.h>

#include "screen_program.hpp"

using namespace console_test;

TEST(TextPrint, StringsGoThroughTheConsoleWhichWrapsAndScrolls) {
    ScreenProgram program;
    const auto hello = basic::string_constant(program.definition, "Hello");
    const auto forty = basic::string_constant(program.definition, std::string(39, '-') + "|");
    const auto bell_and_back = basic::string_constant(program.definition, "ab\b\x07" "c");
    int column_after = 0;
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::locate(b, 2, 3);
        basic::print(b, hello);
        basic::print_comma(b);
        basic::print(b, hello);
        column_after = basic::pos(b);
        basic::locate(b, 3, 1);
        basic::print(b, forty);  // the 40th character moves the cursor to the next line
        basic::print(b, bell_and_back);
        basic::locate(b, 8, 1);
        basic::print(b, hello);
        basic::print_newline(b);  // the bottom line scrolls the screen up
    });
    EXPECT_EQ(program.row(1), "  Hello       Hello" + std::string(21, ' ')) << "the comma pads from column 8 to 15";
    EXPECT_EQ(program.row(2), std::string(39, '-') + "|");
    EXPECT_EQ(program.row(3), "ac" + std::string(38, ' '));
    EXPECT_EQ(program.row(7), "Hello" + std::string(35, ' '));
    EXPECT_EQ(program.row(8), std::string(40, ' '));
    EXPECT_EQ(column_after, 20);
    EXPECT_EQ(program.machine.speaker().events().size(), 1u) << "the bell rang";
    EXPECT_NE(program.palmtop.transcript().find("Hello\r\n"), std::string::npos) << "every byte is DOS console output";
}

TEST(TextPrint, TraceShowsTheLineNumberInBrackets) {
    struct Row {
        std::uint16_t line;
        std::string text;
    };
    const Row rows[] = {{120, "[120]"}, {0, "[0]"}, {65535, "[65535]"}, {7, "[7]"}};
    for (const Row& row : rows) {
        ScreenProgram program;
        program.run([&](basic::Basic& b) {
            basic::cls(b);
            basic::trace_line(b, row.line);
            basic::trace_line(b, row.line);
        });
        EXPECT_EQ(program.row(1), row.text + row.text + std::string(40 - 2 * row.text.size(), ' ')) << row.line;
    }
}
