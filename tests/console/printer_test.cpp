// LPRINT through the BIOS printer (interrupt 17h): zones, TAB, line ends
// and the printer column, on a printer that records what it is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "screen_program.hpp"

using namespace console_test;

namespace {
// A printer on interrupt 17h that keeps every byte and answers with `status`
// (failing bits 01h time-out, 08h I/O error, 20h out of paper); after
// `accept` bytes it answers with `failing_status`.
struct TestPrinter {
    // Bytes are added only when the printer accepts them, so this is exactly what would be on the
    // paper.
    std::string printed;
    // 90h has none of the three failing bits set, so by default each byte counts as printed.
    std::uint8_t status = 0x90;
    // Converting -1 gives the largest size there is, so by default the printer never stops
    // accepting.
    std::size_t accept = std::size_t(-1);
    std::uint8_t failing_status = 0x01;

    // The routine keeps a pointer to this object, so the printer must stay in place, neither moved
    // nor destroyed, for as long as the machine may call interrupt 17h.
    void attach(platform::Machine& machine) {
        machine.set_vector(0x17, machine.add_rom_routine(0x00FE, "test printer", [this](platform::Machine& m) {
            auto& r = m.regs();
            ASSERT_EQ(r.ah(), 0x00);
            ASSERT_EQ(r.dx, 0) << "printer 0";
            // The limit is tested before the byte is stored, so a refused byte is not in the
            // record. With a limit of 3 the fourth byte gets the failing status.
            if (printed.size() >= accept) {
                r.set_ah(failing_status);
                return;
            }
            printed.push_back(char(r.al()));
            r.set_ah(status);
        }));
    }
};

}  // namespace

TEST(Printer, CommasPadToZonesOf14WithoutALineWidth) {
    ScreenProgram program;
    TestPrinter printer;
    printer.attach(program.machine);
    const auto abc = basic::string_constant(program.definition, "abc");
    std::vector<int> columns;
    program.run([&](basic::Basic& b) {
        // From column 0 the comma fills a whole zone, up to 14. After abc the column is 17 and 11
        // blanks lead to 28, the next two commas add 14 each to reach 56, and the line end sets
        // the column back to 0.
        basic::lprint_comma(b);
        columns.push_back(b.word(wa::printer_column));
        basic::lprint(b, abc);
        basic::lprint_comma(b);
        columns.push_back(b.word(wa::printer_column));
        basic::lprint_comma(b);
        basic::lprint_comma(b);
        columns.push_back(b.word(wa::printer_column));
        basic::lprint_newline(b);
        columns.push_back(b.word(wa::printer_column));
    });
    EXPECT_EQ(printer.printed, std::string(14, ' ') + "abc" + std::string(11 + 14 + 14, ' ') + "\r\n");
    EXPECT_EQ(columns, (std::vector<int>{14, 28, 56, 0})) << "zone 5 lies past column 40 on paper";
}

TEST(Printer, TabCountsFromColumnZeroAndEndsThePrinterLineWhenPast) {
    struct Row {
        int column, tab;
        std::string printed;
    };
    // TAB(n) goes to column n - 1 counted from 0, so TAB(4) at the start of a line prints three
    // blanks. TAB(3) at column 5 is already past its goal of 2, so it ends the line first and then
    // prints two blanks.
    const Row rows[] = {
        {0, 1, ""},
        {5, 1, "\r\n"},
        {0, 4, "   "},
        {5, 3, "\r\n  "},
        {0, 256, std::string(255, ' ')},  // TAB(256) is TAB(0): 255
        {0, 0, std::string(255, ' ')},
    };
    for (const Row& row : rows) {
        ScreenProgram program;
        TestPrinter printer;
        printer.attach(program.machine);
        const auto lead = basic::string_constant(program.definition, std::string(std::size_t(row.column), 'x'));
        int column_after = 0;
        program.run([&](basic::Basic& b) {
            if (row.column) basic::lprint(b, lead);
            // The lead text only moves the printer column. Dropping it from the record leaves just
            // what TAB itself sends, while the column kept by the runtime is not touched.
            printer.printed.clear();
            basic::lprint_tab(b, std::int16_t(row.tab));
            column_after = b.word(wa::printer_column);
        });
        EXPECT_EQ(printer.printed, row.printed) << "TAB(" << row.tab << ") at printer column " << row.column;
        // 0 and 256 are the special cases that lead to column 255; the other rows end at the tab
        // value less one, so TAB(3) ends at 2 even after a line end.
        const int expected_column = row.tab == 0 || row.tab == 256 ? 255 : std::max(row.tab - 1, 0);
        EXPECT_EQ(column_after, expected_column) << "TAB(" << row.tab << ") at printer column " << row.column;
    }
}

TEST(Printer, ScreenAndPrinterColumnsAreSeparate) {
    ScreenProgram program;
    TestPrinter printer;
    printer.attach(program.machine);
    const auto word = basic::string_constant(program.definition, "word");
    int screen_column = 0;
    program.run([&](basic::Basic& b) {
        basic::cls(b);
        basic::lprint(b, word);
        basic::lprint_newline(b);
        // Four characters and a line end went to the printer, yet the screen cursor must still be
        // in column 1, where CLS put it.
        screen_column = basic::pos(b);
    });
    EXPECT_EQ(printer.printed, "word\r\n");
    EXPECT_EQ(screen_column, 1);
    EXPECT_EQ(program.row(1), std::string(40, ' '));
}

TEST(Printer, TheMachinesPrinterGetsTheBytesAndNoPrinterIsATimeOut) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "console_printer_test.prn";
    // A file left by an earlier run is removed first, so what is read below was written by this
    // one.
    std::filesystem::remove(file);
    {
        // The inner block ends the life of the program and its machine before the file is opened
        // for reading.
        platform::MachineConfig config;
        config.printer_file = file;
        ScreenProgram program{std::move(config)};
        const auto word = basic::string_constant(program.definition, "LPRINT");
        program.run([&](basic::Basic& b) {
            basic::lprint(b, word);
            basic::lprint_tab(b, 10);
            basic::lprint(b, basic::Real::integer(12));
            basic::lprint_newline(b);
        });
        EXPECT_EQ(program.reported_error(), 0);
    }
    // Binary mode keeps the CR and LF as they were written, also on systems that translate line
    // ends in text files.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of reading the file.
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // LPRINT ends at column 6, TAB(10) adds three blanks up to column 9, and the number brings its
    // own sign place, which makes four blanks before the 12.
    EXPECT_EQ(printed, "LPRINT    12 \r\n");
    std::filesystem::remove(file);

    // This program gets no printer file in its configuration and no test printer on interrupt 17h,
    // so a single line end is enough to raise the error.
    ScreenProgram unplugged;
    unplugged.run([&](basic::Basic& b) { basic::lprint_newline(b); });
    EXPECT_EQ(unplugged.reported_error(), 24);
}
