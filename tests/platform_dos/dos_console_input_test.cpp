/*
 * Feeds keys to the DOS console input functions and compares the characters returned with what was
 * echoed. Keys come from two sources: those typed ahead before the first call, and those a Console
 * supplies once a read has to wait. The transcript collects what the machine printed, so it shows
 * echo, erasing and beeps byte by byte. Each case gets a fresh Console, which keeps leftover keys
 * and output out of the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/devices/key_notation.hpp"
#include "platform_dos/dos_client.hpp"

using dos_test::DosClient;
using platform::Machine;

namespace {
// Scan code in the high byte, character in the low byte: 03h is Ctrl-C.
constexpr std::uint16_t ctrl_c_key = 0x2E03;

std::string transcript(const Machine& machine) {
    return {machine.transcript().begin(), machine.transcript().end()};
}

// A machine whose user types `late` only once a program waits for a key.
struct Console {
    // Stands before the client, which keeps a reference to it and so must be constructed second.
    Machine machine;
    DosClient dos{machine};
    explicit Console(const std::string& typed_ahead, const std::string& late = "") {
        machine.keyboard().push(platform::parse_key_notation(typed_ahead));
        // The handler points back at this object, so a Console must not be copied or moved. A poll
        // that does not wait gets no key. The first wait brings `late`, and a second one ends the
        // run, so a read too many stops the test instead of hanging it.
        machine.set_no_key_handler([this, late](bool blocking) {
            if (!blocking) return;
            if (late_typed_) throw platform::RunEnded{};
            late_typed_ = true;
            machine.keyboard().push(platform::parse_key_notation(late));
        });
    }
    bool late_typed_ = false;
};
}  // namespace

TEST(DosConsoleInput, CharacterReadsEchoAsTheirFunctionSays) {
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::uint16_t> calls;  // AX, DL = FFh for 06h
        std::string characters;            // the ALs
        std::string echo;
    };
    // F1 has no character, so it takes two reads: 0 first, then its scan code 3Bh. The expected
    // strings with a 0 in them need an explicit length, as a C string would end there. In the last
    // row the typed ab is thrown away, so the read has to wait and gets the late z.
    const Case cases[] = {
        {"01h echoes", "ab", {0x0100, 0x0100}, "ab", "ab"},
        {"07h and 08h do not", "ab", {0x0700, 0x0800}, "ab", ""},
        {"a key without a character is 0, then its scan code", "{F1}x", {0x0800, 0x0800, 0x0100},
         std::string("\0\x3Bx", 3), "x"},
        {"01h echoes neither half of such a key", "{F1}", {0x0100, 0x0100}, std::string("\0\x3B", 2), ""},
        {"06h reads without echo", "q", {0x0600}, "q", ""},
        {"0Ch drops what was typed ahead, then reads", "ab", {0x0C01}, "z", "z"},
    };
    for (const Case& c : cases) {
        Console console(c.keys, "z");
        std::string characters;
        for (const std::uint16_t ax : c.calls)
            characters += char(std::uint8_t(console.dos.call(ax, 0, 0, 0x00FF).ax));
        EXPECT_EQ(characters, c.characters) << c.what;
        EXPECT_EQ(transcript(console.machine), c.echo) << c.what;
    }
}

// The only key is used up by the first 06h call; after that both functions must answer at once.
// The zero flag is read straight after its call, before another call can change it.
TEST(DosConsoleInput, StatusAndDirectInputNeverWait) {
    Console console("k");
    EXPECT_EQ(console.dos.call(0x0B00).ax & 0xFF, 0xFF) << "a key is waiting";
    EXPECT_EQ(console.dos.call(0x0600, 0, 0, 0x00FF).ax & 0xFF, 'k');
    EXPECT_FALSE(console.machine.regs().zero()) << "06h: ZF clear with a character";
    EXPECT_EQ(console.dos.call(0x0B00).ax & 0xFF, 0x00) << "nothing waiting";
    EXPECT_EQ(console.dos.call(0x0600, 0, 0, 0x00FF).ax & 0xFF, 0x00);
    EXPECT_TRUE(console.machine.regs().zero()) << "06h: ZF set without one";
    EXPECT_EQ(console.dos.call(0x0600, 0, 0, 'x').ax & 0xFF, 'x');
    EXPECT_EQ(transcript(console.machine), "x") << "06h with DL other than FFh writes DL";
}

// For 01h and 08h DOS prints ^C and a new line and raises interrupt 23h. The handler here only
// counts and returns, so DOS starts the read again and gets the q behind it.
TEST(DosConsoleInput, CtrlCBreaksReadsThatCheckForIt) {
    for (const std::uint16_t ax : {0x0100, 0x0800, 0x0700}) {
        Console console("");
        console.machine.keyboard().push_key(ctrl_c_key);
        console.machine.keyboard().push(platform::parse_key_notation("q"));
        int breaks = 0;
        const platform::HostEntryId break_entry = platform::host_entry_range::program_first + 0xF01;
        console.machine.set_vector(0x23, console.machine.add_rom_routine(break_entry, "count", [&](Machine&) {
            ++breaks;
        }));
        const std::uint8_t read = std::uint8_t(console.dos.call(ax).ax);
        if (ax == 0x0700) {
            EXPECT_EQ(read, 0x03) << "07h takes Ctrl-C as a character";
            EXPECT_EQ(breaks, 0);
        } else {
            EXPECT_EQ(read, 'q') << std::hex << ax << ": the read starts over behind interrupt 23h";
            EXPECT_EQ(breaks, 1) << std::hex << ax;
            // Only the first four characters are compared, because 01h echoes the q after them and
            // 08h does not.
            EXPECT_EQ(transcript(console.machine).substr(0, 4), "^C\r\n") << std::hex << ax;
        }
    }
}

TEST(DosConsoleInput, BufferedInputEditsTheLineAndKeepsToItsRoom) {
    struct Case {
        const char* what;
        // Counts the closing Enter too: a room of 4 takes three characters, so in abcde both d and
        // e beep.
        std::uint8_t room;
        std::string keys;
        std::string line;
        std::string echo;
    };
    // A backspace rubs out by stepping back, printing a blank and stepping back again. ^A takes
    // two columns, so it needs that sequence twice. Esc leaves the old text on the screen, marks
    // it with a backslash and goes on in a new line. Enter echoes a carriage return without a line
    // feed.
    const Case cases[] = {
        {"typed and ended by Enter", 10, "hello{Enter}", "hello", "hello\r"},
        {"backspace takes a character back", 10, "ab{BS}c{Enter}", "ac", "ab\b \bc\r"},
        {"a full line beeps at more", 4, "abcde{Enter}", "abc", "abc\a\a\r"},
        {"Esc drops the line", 10, "ab{Esc}x{Enter}", "x", "ab\\\r\nx\r"},
        {"a control character shows as two columns", 10, "\x01{BS}y{Enter}", "y", "^A\b \b\b \by\r"},
        {"backspace at the start does nothing", 10, "{BS}z{Enter}", "z", "z\r"},
    };
    for (const Case& c : cases) {
        Console console(c.keys);
        auto& memory = console.machine.memory();
        // The program fills in the room before the call; DOS then puts the count in the second
        // byte and the text from the third on.
        memory.write8(DosClient::scratch_seg, DosClient::buffer_offset, c.room);
        console.dos.call(0x0A00, 0, 0, DosClient::buffer_offset);
        const std::uint8_t count = memory.read8(DosClient::scratch_seg, DosClient::buffer_offset + 1);
        std::string line;
        // The count leaves out the Enter, but its 0Dh is stored behind the text, so the loop runs
        // one further to pick it up.
        for (std::uint8_t i = 0; i <= count; ++i)
            line += char(memory.read8(DosClient::scratch_seg, std::uint16_t(DosClient::buffer_offset + 2 + i)));
        EXPECT_EQ(line, c.line + "\r") << c.what;
        EXPECT_EQ(transcript(console.machine), c.echo) << c.what;
    }
}
