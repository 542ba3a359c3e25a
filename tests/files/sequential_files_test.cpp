// Sequential files through OPEN, PRINT #, INPUT #, LINE INPUT #, INPUT$,
// EOF, LOC, LOF and CLOSE, checked against the bytes on the host.
#include <gtest/gtest.h>

#include "file_program.hpp"
#include "support/interrupt_hook.hpp"

using basic::Real;
using basic::String;
using files_test::FileProgram;

TEST(SequentialFiles, PrintWritesNumbersStringsZonesAndTabs) {
    FileProgram p;
    const auto half = basic::real_constant(p.definition, 0x3FE0000000000000);  // 0.5
    const String output = p.text("O"), name = p.text("out.txt"), ab = p.text("ab"), x = p.text("x"), y = p.text("y");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, output, name);
        // A number takes a blank or minus in front and a blank behind: 12 fills four columns.
        basic::print_file(b, 1, Real::integer(12));
        // Moves on to the next zone of 14 columns: from column 4 that is ten blanks, and "ab"
        // starts at column 14.
        basic::print_file_comma(b, 1);
        basic::print_file(b, 1, ab);
        basic::print_file(b, 1, Real(half));
        basic::print_file_newline(b, 1);
        // TAB counts columns from 1, so TAB(4) at the start of a line writes three blanks.
        basic::print_file_tab(b, 1, 4);
        basic::print_file(b, 1, x);
        basic::print_file_tab(b, 1, 2);  // behind the column: a new line first
        basic::print_file(b, 1, y);
        basic::print_file_newline(b, 1);
        basic::print_file_tab(b, 1, 1);  // at column 0 TAB(1) writes nothing
        basic::print_file_tab(b, 1, 0);  // and TAB(0) is TAB(1)
        basic::print_file(b, 1, x);
        basic::print_file_tab(b, 1, 1);  // at column 1 it ends the line
        basic::close(b, 1);
    });
    EXPECT_EQ(error, 0);
    // The name was given in lower case, but the file is found in upper case.
    EXPECT_EQ(p.file("OUT.TXT"), " 12           ab .5 \r\n   x\r\n y\r\nx\r\n");
}

TEST(SequentialFiles, AppendWritesOverTheFirstCtrlZAndCreatesAMissingFile) {
    FileProgram p;
    // The first Ctrl-Z is at offset 5. "two" and its line end fill offsets 5 to 9, and the close
    // cuts the remaining four of the 14 bytes.
    p.write("LOG.TXT", "one\r\n\x1A\x1Agarbage");
    const String append = p.text("a"), log = p.text("log.txt"), two = p.text("two"), fresh_file = p.text("new.txt"),
                 fresh = p.text("fresh");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, append, log);
        basic::print_file(b, 1, two);
        basic::print_file_newline(b, 1);
        // Opened while channel 1 is still open, so close_all has two channels to close.
        basic::open(b, 2, append, fresh_file);
        basic::print_file(b, 2, fresh);
        basic::close_all(b);
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(p.file("LOG.TXT"), "one\r\ntwo\r\n") << "new text on the Ctrl-Z, the file cut behind it";
    EXPECT_EQ(p.file("NEW.TXT"), "fresh");
}

TEST(SequentialFiles, InputReadsItemsAndLinesBack) {
    FileProgram p;
    p.write("DATA.TXT", std::string("12,34\r\n  \"quoted, text\" , plain text ,-5e2\r\n\r\nnext line\r\nlast"));
    const auto a = basic::double_variable(p.definition);
    const auto b_ = basic::double_variable(p.definition);
    const auto c = basic::double_variable(p.definition);
    const auto s1 = basic::string_variable(p.definition);
    const auto s2 = basic::string_variable(p.definition);
    const auto l1 = basic::string_variable(p.definition);
    const auto l2 = basic::string_variable(p.definition);
    const auto l3 = basic::string_variable(p.definition);
    std::string seen_s1, seen_s2, seen_l1, seen_l2, seen_l3;
    double seen_a = 0, seen_b = 0, seen_c = 0;
    bool eof_before_last = true, eof_after_last = false;
    const String input = p.text("I"), name = p.text("DATA.TXT");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 3, input, name);
        basic::input_file(b, 3, a);
        basic::input_file(b, 3, b_);
        // Blanks before the quote are skipped and the quotes dropped; the comma between them is
        // part of the text.
        basic::input_file(b, 3, s1);
        basic::input_file(b, 3, s2);
        basic::input_file(b, 3, c);
        basic::line_input_file(b, 3, l1);
        basic::line_input_file(b, 3, l2);
        eof_before_last = basic::eof(b, 3);
        basic::line_input_file(b, 3, l3);
        eof_after_last = basic::eof(b, 3);
        // Copied out before the last statement, because the error it raises ends the program.
        seen_a = files_test::number(b, a);
        seen_b = files_test::number(b, b_);
        seen_c = files_test::number(b, c);
        seen_s1 = basic::text(b, s1);
        seen_s2 = basic::text(b, s2);
        seen_l1 = basic::text(b, l1);
        seen_l2 = basic::text(b, l2);
        seen_l3 = basic::text(b, l3);
        basic::line_input_file(b, 3, l3);  // nothing is left
    });
    EXPECT_EQ(seen_a, 12);
    EXPECT_EQ(seen_b, 34) << "the comma and the line end separate numbers";
    EXPECT_EQ(seen_s1, "quoted, text");
    EXPECT_EQ(seen_s2, "plain text ") << "blanks before the comma belong to the item";
    EXPECT_EQ(seen_c, -500);
    EXPECT_EQ(seen_l1, "") << "the number's line end took its LF only: an empty line follows";
    EXPECT_EQ(seen_l2, "next line");
    EXPECT_FALSE(eof_before_last);
    EXPECT_EQ(seen_l3, "last") << "a last line without CR LF";
    EXPECT_TRUE(eof_after_last);
    EXPECT_EQ(error, 62);
}

TEST(SequentialFiles, InputCharsEofLocAndLof) {
    FileProgram p;
    std::string text(300, 'x');
    text[0] = 'A';
    text[299] = 'Z';
    // The literal is split because a hex escape takes as many hex digits as follow: in one piece,
    // the "a" and "f" of "after" would belong to it. The file is 300 + 1 + 5 = 306 bytes long.
    p.write("BIG.TXT", text + "\x1A" "after");
    const auto first = basic::string_variable(p.definition);
    const auto rest = basic::string_variable(p.definition);
    const auto position = basic::double_variable(p.definition);
    const auto length = basic::double_variable(p.definition);
    const auto blocks = basic::double_variable(p.definition);
    std::string seen_first, seen_rest;
    // The flags start at the opposite of what is expected, so that eof must have set them.
    bool at_end = false, before_end = true;
    double seen_length = 0, seen_blocks = -1, seen_position = -1;
    const String input = p.text("I"), name = p.text("BIG.TXT");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, input, name);
        basic::let(b, blocks, basic::loc(1));
        basic::let(b, first, basic::input_chars_file(1, 1));
        // With the one character read before, this stops at 299 of 300: the Z is still to come and
        // eof must say false. The string also runs across two borders of 128-byte blocks.
        basic::let(b, rest, basic::input_chars_file(298, 1));
        before_end = basic::eof(b, 1);
        basic::let(b, rest, basic::input_chars_file(1, 1));
        at_end = basic::eof(b, 1);
        // Counts the Ctrl-Z and the five bytes behind it, although input stops in front of them.
        basic::let(b, length, basic::lof(1));
        // The 306 bytes make two whole blocks of 128 and 50 bytes over; the answer is 2.
        basic::let(b, position, basic::loc(1));
        seen_first = basic::text(b, first);
        seen_rest = basic::text(b, rest);
        seen_blocks = files_test::number(b, blocks);
        seen_length = files_test::number(b, length);
        seen_position = files_test::number(b, position);
        basic::let(b, rest, basic::input_chars_file(1, 1));  // the Ctrl-Z ends the file
    });
    EXPECT_EQ(seen_first, "A");
    EXPECT_FALSE(before_end);
    EXPECT_EQ(seen_rest, "Z");
    EXPECT_TRUE(at_end) << "the next byte is the Ctrl-Z";
    EXPECT_EQ(seen_length, 306) << "LOF is the file's length";
    EXPECT_EQ(seen_blocks, 1) << "LOC counts 128-byte blocks read: the first at OPEN";
    EXPECT_EQ(seen_position, 2);
    EXPECT_EQ(error, 62);
}

TEST(SequentialFiles, OpenAndChannelErrors) {
    // Each row opens `name` with `mode` (and record length), then does `then`.
    struct Row {
        const char* what;
        const char* mode;
        const char* name;
        std::int16_t record_length;
        // Gets the mode and name as well, so that a row can open the same file a second time.
        std::function<void(basic::Basic&, const String& mode, const String& name)> then;
        int error;
    };
    // For the rows where open alone decides the outcome.
    const auto nothing = [](basic::Basic&, const String&, const String&) {};
    // An error of 0 marks a row that must be accepted. The record lengths stand on both sides of
    // the limit: 32735 is taken and 32736 refused. Where open fails, the row's own step is not
    // reached.
    const Row rows[] = {
        {"empty mode", "", "X", 0, nothing, 54},
        {"mode Q", "Q", "X", 0, nothing, 54},
        {"empty name", "O", "", 0, nothing, 64},
        {"input of a missing file", "I", "NONE.TXT", 0, nothing, 53},
        {"path not found", "O", "NO\\X.TXT", 0, nothing, 76},
        {"a device name", "O", "AUX", 0, nothing, 75},
        {"record length 0", "R", "R.DAT", 0, nothing, 5},
        {"record length 32736", "R", "R.DAT", 32736, nothing, 5},
        {"record length 32735", "R", "R.DAT", 32735, nothing, 0},
        {"channel already open", "O", "A.TXT", 0, [](basic::Basic& b, const String& mode, const String& name) { basic::open(b, 1, mode, name); }, 55},
        {"print to an input file", "I", "IN.TXT", 0, [](basic::Basic& b, auto&, auto&) { basic::print_file_newline(b, 1); }, 54},
        {"EOF of an output file", "O", "OUT.TXT", 0, [](basic::Basic& b, auto&, auto&) { basic::eof(b, 1); }, 54},
        {"a channel not open", "O", "OUT.TXT", 0, [](basic::Basic& b, auto&, auto&) { basic::print_file_newline(b, 7); }, 52},
        {"closing a channel not open", "O", "OUT.TXT", 0, [](basic::Basic& b, auto&, auto&) { basic::close(b, 9); }, 0},
    };
    for (const Row& row : rows) {
        // A new machine and folder for a row, so that no open channel or file from the row before
        // can change its result.
        FileProgram p;
        p.write("IN.TXT", "x");
        const String mode = p.text(row.mode), name = p.text(row.name);
        EXPECT_EQ(p.run([&](basic::Basic& b) {
            basic::open(b, 1, mode, name, row.record_length);
            row.then(b, mode, name);
        }),
                  row.error)
            << row.what;
    }
}

TEST(SequentialFiles, ProgramEndClosesChannelsAndAFailedOpenLeavesNothing) {
    FileProgram p;
    // The Ctrl-Z at offset 12 is where the appended text goes: "!" replaces it, and the old bytes
    // behind it vanish only if the channel is closed properly.
    p.write("KEPT.TXT", "old contents\x1A that are longer");
    std::uint16_t list_head = 0xFFFF;
    const String append = p.text("A"), kept = p.text("KEPT.TXT"), bang = p.text("!"), input = p.text("I"),
                 missing = p.text("MISSING.TXT");
    const int error = p.run([&](basic::Basic& b) {
        basic::open(b, 1, append, kept);
        basic::print_file(b, 1, bang);
        // Read while channel 1 is open, so the head of the list must not be 0. It has to come
        // before the next open, which ends the program.
        list_head = b.memory().read16(b.word(runtime::work_area::string_seg), 6);
        // Fails with 53 outside a trap while channel 1 is still open; closing that one is left to
        // the end of the program.
        basic::open(b, 2, input, missing);
    });
    EXPECT_EQ(error, 53);
    EXPECT_NE(list_head, 0);
    EXPECT_EQ(p.file("KEPT.TXT"), "old contents!") << "closed by the library at the end: cut behind the new text";
    EXPECT_TRUE(p.palmtop.machine->dos().read_file("KEPT.TXT").has_value());
}

TEST(SequentialFiles, ChainingClosesEveryChannel) {
    FileProgram p;
    // A definition of its own: the constants and the variable used by the second body must be made
    // in it, not in p.definition.
    basic::ProgramDefinition next("NEXT.COM");
    const auto input = basic::string_constant(next, "I"), name_in_next = basic::string_constant(next, "CHAIN.TXT");
    const auto line = basic::string_variable(next);
    std::string read_back;
    // Added before the first program starts, so that it can be found by name when that one chains
    // to it.
    p.palmtop.programs.add(next, [&](basic::Basic& b) {
        basic::open(b, 1, input, name_in_next);
        // No line end was written, so the line runs to the end of the file; y's that had not been
        // cut off would show up in it.
        basic::line_input_file(b, 1, line);
        read_back = basic::text(b, line);
        b.call(0x15);
    });
    // Only the library's close cuts an appended file behind its new text.
    p.write("CHAIN.TXT", "xx\x1Ayyyyyyyyyyyyyyyy");
    const String append = p.text("A"), name = p.text("CHAIN.TXT"), text = p.text("left open"),
                 next_program = p.text("NEXT.COM");
    EXPECT_EQ(p.run([&](basic::Basic& b) {
        basic::open(b, 1, append, name);
        basic::print_file(b, 1, text);
        // Puts the name on the string stack, from where the call below takes it.
        next_program.push(b);
        b.call(0x17);  // RUN "NEXT.COM": the channel is never closed by the program
    }),
              0);
    EXPECT_EQ(read_back, "xxleft open") << "the next program finds the file written and closed";
    EXPECT_EQ(p.file("CHAIN.TXT"), "xxleft open");
}

// A program that hooks interrupt 21h sees every DOS write of PRINT #, one an
// item and one a line end, and the file it gets is the file written where
// nothing is hooked, for integers, numbers in exponent form and fractions.
// Where nothing is hooked the writes are made in place: the registers, the
// memory and the instructions counted are what the interrupts leave, less
// five a write: the hook's four, and the stop escape the processor executes
// on its way back to the library where the handler was a program's.
TEST(SequentialFiles, PrintThroughAHookedDosWritesTheSameFileWithOneWriteAnItem) {
    // Vector F0h lies at 0xF0 * 4 = 0x3C0. The code is 15 bytes long and so ends just before the
    // counter at 0x3D0; the old vector takes 0x3D2 to 0x3D5.
    constexpr std::uint16_t hook = 0x03C0, count = hook + 0x10, chained = hook + 0x12;  // vectors F0h-FFh, unused
    // Counts calls with AH = 40h, the DOS write, and passes on whatever comes. The jne skips the
    // five bytes of the inc. The jump leaves the caller's interrupt frame as it is, so the old
    // handler returns straight to the caller. The cs: prefixes work because the vector is set with
    // segment 0, where the counter lies.
    const std::uint8_t counting_hook[] = {
        0x80, 0xFC, 0x40,                                // cmp ah, 40h
        0x75, 0x05,                                      // jne chain
        0x2E, 0xFF, 0x06, count & 0xFF, count >> 8,      // inc word [cs:count]
        0x2E, 0xFF, 0x2E, chained & 0xFF, chained >> 8,  // chain: jmp far [cs:chained]
    };
    const std::uint64_t values[] = {0x412E848000000000,  // 1E6
                                    0x416312CFE0000000,  // 9999999
                                    0x416312D000000000,  // 1E7
                                    0x419D6F3454000000,  // 123456789
                                    0x4330000000000000,  // 2^52
                                    0x4415AF1D78B58C40,  // 1E20
                                    0x3FD5555555555555,  // 1/3
                                    0x3FB999999999999A,  // .1
                                    0xC004000000000000,  // -2.5
                                    0xBEE4F8B588E368F1};  // -1E-5
    // Includes both ends of the 16-bit range, zero and a change of digit count. With the ten
    // values above this makes 19 lines.
    const std::int16_t integers[] = {0, 1, -1, 7, 99, 100, 9999, 32767, -32768};
    constexpr int lines = int(std::size(values) + std::size(integers));

    struct Run {
        std::string file;
        std::uint16_t writes_seen = 0;
        std::uint64_t loop_instructions = 0;
        std::vector<std::uint16_t> registers_after_loop;
        // Sized in advance, since read_linear fills the space it is given.
        std::vector<std::uint8_t> memory_at_end = std::vector<std::uint8_t>(platform::memory_size);
    };
    // Does the whole job on a machine of its own. The two calls build the same definition in the
    // same order, so that addresses match and memory can be compared byte by byte; hooked is the
    // only difference.
    const auto write_lines = [&](bool hooked) {
        Run run;
        FileProgram p;
        std::vector<basic::DoubleVar> constants;
        for (const std::uint64_t bits : values) constants.push_back(basic::real_constant(p.definition, bits));
        const String output = p.text("O"), name = p.text("out.txt"), word = p.text("word");
        const int error = p.run([&](basic::Basic& b) {
            platform::Machine& machine = b.machine();
            // Keeps the 22 bytes that the hook, its counter and the old vector will cover.
            std::array<std::uint8_t, chained + 4 - hook> under_hook{};
            if (hooked) {
                machine.memory().read_block(0, hook, under_hook);
                machine.memory().write_block(0, hook, counting_hook);
                machine.memory().write16(0, count, 0);
                // The old vector must be stored before the new one is set, or the first DOS call
                // would jump to whatever stands there.
                machine.memory().write_far(0, chained, machine.vector(0x21));
                machine.set_vector(0x21, {hook, 0});
            }
            basic::open(b, 1, output, name);
            // Four print statements with one write each: the number, the word, the blanks of the
            // zone and the line end.
            const auto line = [&](const Real& number) {
                basic::print_file(b, 1, number);
                basic::print_file(b, 1, word);
                basic::print_file_comma(b, 1);
                basic::print_file_newline(b, 1);
            };
            // The count is taken around the loop only, so that setting the hook, OPEN and CLOSE do
            // not enter the difference.
            const std::uint64_t loop_from = machine.instructions_executed();
            for (const basic::DoubleVar constant : constants) line(Real(constant));
            for (const std::int16_t k : integers) line(Real::integer(k));
            run.loop_instructions = machine.instructions_executed() - loop_from;
            run.registers_after_loop = test_support::register_words(machine.regs());
            basic::close(b, 1);
            if (hooked) {
                // Read after the close, so that the close's own write is counted too.
                run.writes_seen = machine.memory().read16(0, count);
                // The old vector lies inside the hook's area, so it must be read back before the
                // next line overwrites that area.
                machine.set_vector(0x21, machine.memory().read_far(0, chained));
                // Without this the memory images would differ where the hook stood.
                machine.memory().write_block(0, hook, under_hook);
            }
            // Taken inside the body, when the hook is gone but the program has not ended yet.
            machine.memory().read_linear(0, run.memory_at_end);
        });
        EXPECT_EQ(error, 0);
        run.file = p.file("OUT.TXT");
        return run;
    };
    const Run plain = write_lines(false), through_hook = write_lines(true);
    EXPECT_EQ(through_hook.file, plain.file);
    // For 19 lines this is 4 * 19 + 1 = 77.
    EXPECT_EQ(through_hook.writes_seen, 4 * lines + 1) << "four writes a line, and CLOSE's write of nothing";
    // Thirty characters are two lines less the last line end. A seven-digit number and "word" fill
    // 13 columns, so the comma writes a single blank.
    EXPECT_EQ(plain.file.substr(0, 30), " 1000000 word \r\n 9999999 word ") << plain.file;
    EXPECT_EQ(through_hook.registers_after_loop, plain.registers_after_loop);
    // Five instructions for each of the 76 writes in the loop, 380 in all.
    EXPECT_EQ(through_hook.loop_instructions - plain.loop_instructions, 5u * 4 * lines);
    // ASSERT stops at the first address that differs instead of reporting a long run of them.
    for (std::uint32_t at = 0; at < platform::memory_size; ++at)
        ASSERT_EQ(through_hook.memory_at_end[at], plain.memory_at_end[at]) << "at " << std::hex << at;
}
