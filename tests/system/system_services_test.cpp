// DATE$, TIME$, directories, PEEK, POKE, INP, OUT, tones, COMMAND$, CHR$ and
// STRING$ through their services, as a compiled program calls them.
#include <gtest/gtest.h>

#include "basic/system.hpp"
#include "platform/devices/clock.hpp"
#include "platform/devices/control_port.hpp"
#include "files/file_program.hpp"

using basic::Real;
using basic::String;
using files_test::FileProgram;
using platform::DateTime;

namespace {
// Hands over the double's 64 bits unchanged, so the constant holds exactly the value given,
// including ones outside the 16-bit range such as 65536.
Real real(basic::ProgramDefinition& definition, double value) {
    return basic::real_constant(definition, std::bit_cast<std::uint64_t>(value));
}

// The text a string expression gives, or the error it raised.
struct TextOrError {
    std::string text;
    // 0 means that no error was raised.
    int error = 0;
};
}  // namespace

TEST(DateAndTime, FunctionsWriteTheClock) {
    struct Row {
        // Year, month, day, hour, minute, second and hundredths.
        DateTime moment;
        const char* date;
        const char* time;
    };
    // TIME$ rounds at 50 hundredths: .49 stays at 09:05:03, and 10:59:59.99 carries through to
    // 11:00:00. At 23:59:59.50 the time wraps to 00:00:00, yet DATE$ keeps the old day, so the
    // carry stops at midnight.
    const Row rows[] = {
        {{1995, 3, 7, 9, 5, 3, 49}, "03-07-1995", "09:05:03"},
        {{2024, 12, 31, 23, 59, 59, 50}, "12-31-2024", "00:00:00"},
        {{2001, 1, 9, 10, 59, 59, 99}, "01-09-2001", "11:00:00"},
        {{1980, 1, 1, 0, 0, 0, 0}, "01-01-1980", "00:00:00"},
    };
    for (const Row& row : rows) {
        FileProgram p;
        // A pinned clock keeps the rounding cases exact, and lets the last check demand the same
        // moment down to the hundredth.
        p.palmtop.machine->clock().pin(row.moment);
        const auto date = basic::string_variable(p.definition);
        const auto time = basic::string_variable(p.definition);
        std::string seen_date, seen_time;
        EXPECT_EQ(p.run([&](basic::Basic& b) {
            basic::let(b, date, basic::date_string());
            basic::let(b, time, basic::time_string());
            seen_date = basic::text(b, date);
            seen_time = basic::text(b, time);
        }),
                  0);
        EXPECT_EQ(seen_date, row.date);
        EXPECT_EQ(seen_time, row.time) << row.date << " rounds to the second";
        EXPECT_EQ(p.palmtop.machine->clock().now(), row.moment) << "reading moves nothing";
    }
}

TEST(DateAndTime, StatementsSetTheEmulatedClockOrRaiseError5) {
    struct Row {
        const char* text;
        bool date;  // DATE$ = (else TIME$ =)
        int error;
        DateTime expected;
    };
    // Each field is nonzero, so a statement that wrongly clears or keeps part of the clock is
    // seen.
    const DateTime start{1995, 3, 7, 12, 34, 56, 78};
    // Dates are month first, and 95 means 1995. Text after a complete date is ignored. Setting the
    // date keeps the time down to the hundredths; setting the time clears the fields left out and
    // the hundredths, so 9 gives 09:00:00.00. A refused text leaves the clock at start.
    const Row rows[] = {
        {"12/25/95", true, 0, {1995, 12, 25, 12, 34, 56, 78}},
        {"12-25-1995", true, 0, {1995, 12, 25, 12, 34, 56, 78}},
        {"1-2-2003 and more", true, 0, {2003, 1, 2, 12, 34, 56, 78}},
        {"12-25", true, 5, start},
        {"13-01-95", true, 5, start},
        {"1-2-24", true, 5, start},
        {"256-1-95", true, 5, start},
        {"x-1-95", true, 5, start},
        {"", true, 5, start},
        {"9", false, 0, {1995, 3, 7, 9, 0, 0, 0}},
        {"23:59", false, 0, {1995, 3, 7, 23, 59, 0, 0}},
        {"1:2:3", false, 0, {1995, 3, 7, 1, 2, 3, 0}},
        {"24:00:00", false, 5, start},
        {"12:60", false, 5, start},
        {"9:", false, 5, start},
        {"nine", false, 5, start},
    };
    for (const Row& row : rows) {
        FileProgram p;
        p.palmtop.machine->clock().pin(start);
        const String value = p.text(row.text);
        // Starts at -1, which is neither success nor an error number, so a body that didn't get
        // this far can't pass for a 0.
        int failure = -1;
        EXPECT_EQ(p.run([&](basic::Basic& b) {
            // The trap turns the BASIC error into a number and lets the program go on, which is
            // why the run itself still returns 0 in the rows that fail.
            failure = p.trap(b, [&] { row.date ? basic::set_date(b, value) : basic::set_time(b, value); });
        }),
                  0);
        EXPECT_EQ(failure, row.error) << row.text;
        EXPECT_EQ(p.palmtop.machine->clock().now(), row.expected) << row.text;
    }
}

TEST(Directories, MakeChangeAndRemoveWithTheirFixedErrors) {
    FileProgram p;
    const String sub = p.text("SUB"), none = p.text("NONE"), up = p.text(".."), output = p.text("O"),
                 file = p.text("INSIDE.TXT"), deeper = p.text("NONE\\DEEP");
    int again = -1, missing = -1, full = -1, absent = -1, nowhere = -1;
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        basic::mkdir(b, sub);
        again = p.trap(b, [&] { basic::mkdir(b, sub); });
        // Here the parent is missing, where the call before failed because the directory exists;
        // both must come out as error 5.
        nowhere = p.trap(b, [&] { basic::mkdir(b, deeper); });
        basic::chdir(b, sub);
        // Opening for output and closing at once leaves an empty file in SUB, which makes the
        // later RMDIR fail.
        basic::open(b, 1, output, file);
        basic::close(b, 1);
        missing = p.trap(b, [&] { basic::chdir(b, none); });
        // SUB has to be named from its parent. Without this step RMDIR would look for SUB inside
        // itself, and error 75 would come from its absence instead of its contents.
        basic::chdir(b, up);
        full = p.trap(b, [&] { basic::rmdir(b, sub); });
        absent = p.trap(b, [&] { basic::rmdir(b, none); });
    }),
              0);
    EXPECT_EQ(again, 5);
    EXPECT_EQ(nowhere, 5) << "MKDIR's one error, whatever DOS said";
    EXPECT_EQ(missing, 76);
    EXPECT_EQ(full, 75);
    EXPECT_EQ(absent, 75);
    EXPECT_EQ(p.file("SUB/INSIDE.TXT"), "") << "CHDIR moved where OPEN makes its file";
}

TEST(MemoryAndPorts, PeekPokeInpAndOutWithTheirLimits) {
    FileProgram p;
    // Addresses and ports may be given signed or unsigned: -1 stands for FFFFh, and 0x807F lies
    // above the signed range. 65536 and -32769 are the first values outside on either side and
    // raise error 6.
    const Real minus_one = real(p.definition, -1), beyond = real(p.definition, 65536),
               low = real(p.definition, -32769), control = real(p.definition, 0x807F),
               scratch = real(p.definition, 0x3FF), some = Real::integer(0x200);
    std::uint8_t top = 0, peeked = 0, scratch_read = 0;
    int too_far = -1, too_low = -1, big_value = -1, big_out = -1, port_too_far = -1;
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        b.call(0x05);  // CLEAR: DEF SEG is the data segment
        b.set_byte(0xFFFF, 0x5A);
        top = basic::peek(b, minus_one);
        basic::poke(b, some, 0xA5);
        // Reads through the data segment directly, so it checks that POKE reached the right
        // segment without relying on PEEK.
        peeked = b.byte(0x200);
        too_far = p.trap(b, [&] { basic::peek(b, beyond); });
        too_low = p.trap(b, [&] { basic::peek(b, low); });
        big_value = p.trap(b, [&] { basic::poke(b, some, 256); });
        basic::out(b, control, 0x0C);
        basic::out(b, scratch, 0x77);
        scratch_read = basic::inp(b, scratch);
        // Unlike an address, a byte value doesn't wrap: -1 is an overflow here, not FFh.
        big_out = p.trap(b, [&] { basic::out(b, control, -1); });
        port_too_far = p.trap(b, [&] { basic::inp(b, beyond); });
    }),
              0);
    EXPECT_EQ(top, 0x5A) << "PEEK(-1) reads offset FFFFh";
    EXPECT_EQ(peeked, 0xA5);
    EXPECT_EQ(too_far, 6);
    EXPECT_EQ(too_low, 6);
    EXPECT_EQ(big_value, 6);
    EXPECT_EQ(big_out, 6);
    EXPECT_EQ(port_too_far, 6);
    EXPECT_EQ(scratch_read, 0x77) << "the UART's scratch register";
    // One write in the list means that the refused OUT of -1 stopped before it touched the port.
    EXPECT_EQ(p.palmtop.machine->control_port().writes(), std::vector<std::uint8_t>{0x0C});
}

TEST(Tones, NotesThroughTheTableAndStringsAsTheyAre) {
    FileProgram p;
    const String tune = p.text("\x31\x32");
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        // The duration comes first, then the note. Notes run from 0 to 25, so this call and the
        // next two must make no sound and raise no error.
        basic::sound(b, 10, 26);  // no such note
        basic::sound(b, 0, 5);    // no duration
        basic::sound(b, 10, -1);  // a note number above 25 when unsigned
        basic::sound(b, 7, 0);
        basic::sound(b, 8, 12);
        basic::sound(b, 9, 25);
        // The string form skips the note table: its bytes 31h and 32h arrive as tone codes
        // unchanged.
        basic::sound(b, tune);
    }),
              0);
    std::vector<std::pair<int, int>> tones;
    // Other kinds of speaker event are left out, so the indices below count tones alone.
    for (const auto& event : p.palmtop.machine->speaker().events())
        if (event.kind == platform::SpeakerEvent::Kind::tone) tones.push_back({event.tone_code, event.duration_units});
    // Stops the test before the indexing below could run past the end. The exact count at the end
    // then proves that the silent calls added nothing.
    ASSERT_GE(tones.size(), 5u);
    EXPECT_EQ(tones[0], std::make_pair(0x00, 7)) << "note 0 is code 00h";
    EXPECT_EQ(tones[1], std::make_pair(0x29, 8));
    EXPECT_EQ(tones[2], std::make_pair(0x07, 9));
    EXPECT_EQ(tones[3].first, 0x31) << "the string's bytes go to the palmtop";
    EXPECT_EQ(tones[4].first, 0x32);
    EXPECT_EQ(tones.size(), 5u);
}

TEST(SmallStrings, CommandTailChrAndString) {
    struct Row {
        const char* what;
        // A function rather than a finished string, so that the expression is built inside the
        // running program, under the trap that catches its error.
        std::function<String()> build;
        TextOrError expected;
    };
    // COMMAND$ drops the blanks before the tail but keeps the one after it. CHR$(0) is a string of
    // one zero byte, which a plain literal would lose. Codes outside 0 to 255 and a negative count
    // raise error 5, while a count of 0 gives an empty string.
    const Row rows[] = {
        {"COMMAND$", [] { return basic::command_string(); }, {"abc ", 0}},
        {"CHR$(65)", [] { return basic::chr(65); }, {"A", 0}},
        {"CHR$(0)", [] { return basic::chr(0); }, {std::string(1, '\0'), 0}},
        {"CHR$(256)", [] { return basic::chr(256); }, {"", 5}},
        {"CHR$(-1)", [] { return basic::chr(-1); }, {"", 5}},
        {"STRING$(3,65)", [] { return basic::string_of_code(3, 65); }, {"AAA", 0}},
        {"STRING$(0,65)", [] { return basic::string_of_code(0, 65); }, {"", 0}},
        {"STRING$(-1,65)", [] { return basic::string_of_code(-1, 65); }, {"", 5}},
        {"STRING$(2,256)", [] { return basic::string_of_code(2, 256); }, {"", 5}},
    };
    for (const Row& row : rows) {
        FileProgram p;
        const auto result = basic::string_variable(p.definition);
        TextOrError seen;
        EXPECT_EQ(p.run(
                      [&](basic::Basic& b) {
                          seen.error = p.trap(b, [&] { basic::let(b, result, row.build()); });
                          // Read after the trap even when the expression failed: the assignment
                          // didn't take place, so the fresh variable must still be empty.
                          seen.text = basic::text(b, result);
                      },
                      "  abc "),
                  0);
        EXPECT_EQ(seen.error, row.expected.error) << row.what;
        EXPECT_EQ(seen.text, row.expected.text) << row.what;
    }
}
