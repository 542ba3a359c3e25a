/*
 * Checks the INT 10h video service by calling it and looking at the LCD, video memory, text
 * console and speaker. Mode 0Ah gives graphics and mode 07h text; dot calls are tested in the
 * first, cursor and character calls mainly in the second. One test goes through DOS output
 * instead, to show that it ends on the same screen and cursor. Requests the service does not know
 * surface as exceptions.
 */
#include "platform/bios/video_bios.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

using namespace platform;

namespace {
struct VideoBiosFixture : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();

    // The result refers to the machine's live registers, so the next call overwrites what it
    // shows.
    Registers& call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0, std::uint16_t bx = 0) {
        Registers& r = machine->regs();
        r.ss = machine->dos().shell_psp();
        r.sp = 0x0400;
        r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
        machine->call_interrupt(0x10);
        return r;
    }
};
}  // namespace

TEST_F(VideoBiosFixture, DotsAreWrittenAndReadInGraphicsMode) {
    call(0x000A);
    EXPECT_EQ(machine->lcd().mode(), Lcd::Mode::graphics);
    call(0x0C01, 100, 20);
    // A row is 240 / 8 = 30 bytes. Dot 100 is 12 bytes and 4 dots in, and the leftmost dot is the
    // top bit, so 80h >> 4 = 08h.
    EXPECT_EQ(machine->memory().read8(0xB000, 20 * 30 + 12), 0x08) << "dot 100 is bit 3 of byte 12";
    EXPECT_EQ(call(0x0D00, 100, 20).al(), 1);
    EXPECT_EQ(call(0x0D00, 101, 20).al(), 0);

    call(0x0C81, 100, 20);  // bit 7: exclusive-or
    EXPECT_EQ(call(0x0D00, 100, 20).al(), 0);
    call(0x0C81, 100, 20);
    EXPECT_EQ(call(0x0D00, 100, 20).al(), 1);
    call(0x0C00, 100, 20);
    EXPECT_EQ(call(0x0D00, 100, 20).al(), 0);

    // Column 240 is the first one past the edge. Without a range check it would fall in byte 30,
    // the first of the next row, which the scan of the whole screen below would reveal.
    call(0x0C01, 240, 0);  // off the screen: nothing happens
    call(0x0C01, 0xFFFF, 5);
    EXPECT_EQ(call(0x0D00, 240, 0).al(), 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 240; ++x) ASSERT_FALSE(machine->lcd().pixel(x, y)) << x << "," << y;
    }
}

TEST_F(VideoBiosFixture, SettingAModeClearsTheScreen) {
    call(0x000A);
    call(0x0C01, 5, 5);
    call(0x000A);
    EXPECT_EQ(call(0x0D00, 5, 5).al(), 0);

    call(0x0007);
    machine->text_console().put_char('x');
    call(0x0007);
    EXPECT_EQ(machine->lcd().mode(), Lcd::Mode::text);
    EXPECT_EQ(machine->text_console().char_at(0, 0), ' ');
    EXPECT_EQ(machine->text_console().cursor(), (CursorPosition{0, 0}));

    EXPECT_THROW(call(0x0003), MachineFault);
}

TEST_F(VideoBiosFixture, CursorAndTheCharacterUnderIt) {
    machine->text_console().write_at(3, 7, 0xE1);
    call(0x0200, 0, 0x0307);
    const Registers& position = call(0x0300);
    EXPECT_EQ(position.dh(), 3);
    EXPECT_EQ(position.dl(), 7);
    // AH is the attribute 07h and AL the character E1h written above.
    EXPECT_EQ(call(0x0800).ax, 0x07E1);

    // any position is kept, and outside the screen there is no character
    call(0x0200, 0, 0x0928);
    EXPECT_EQ(call(0x0300).dx, 0x0928);
    EXPECT_EQ(call(0x0800).al(), 0);

    call(0x0200, 0, 0x0307);
    call(0x000A);
    EXPECT_EQ(call(0x0800).ax, 0) << "graphics mode has no characters to read";
}

TEST_F(VideoBiosFixture, DosConsoleOutputReachesTheTextScreenAndItsBellTheSpeaker) {
    Registers& r = machine->regs();
    r.ss = machine->dos().shell_psp();
    r.sp = 0x0400;
    for (char c : std::string_view("OK\a\r\n!")) {
        r.ax = 0x0200;
        // Going through an unsigned byte keeps DH zero whatever the sign of char.
        r.dx = std::uint8_t(c);
        machine->call_interrupt(0x21);
    }
    EXPECT_EQ(machine->text_console().char_at(0, 0), 'O');
    EXPECT_EQ(machine->text_console().char_at(0, 1), 'K');
    EXPECT_EQ(machine->text_console().char_at(1, 0), '!');
    EXPECT_EQ(machine->speaker().events().size(), 1u);
    // Row 1, column 1: CR and LF led to the start of the second row and '!' advanced one column.
    // The bell moved nothing.
    EXPECT_EQ(call(0x0300).dx, 0x0101);
}

TEST_F(VideoBiosFixture, AnUnknownFunctionIsAMachineFault) {
    EXPECT_THROW(call(0x0E41), MachineFault);
}
