// Interrupt 61h: the display refresh and the tones, logged by the speaker.
#include <gtest/gtest.h>

#include "platform/machine.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"

namespace {
// Calls the BIOS directly on a bare machine, with no BASIC program around it. Interrupt calls need
// a stack, so each test first gets one at 5000:1000, apart from the text placed at 4000:0010.
struct PalmtopBiosCalls : ::testing::Test {
    platform::Machine machine;
    void SetUp() override {
        machine.regs().ss = 0x5000;
        machine.regs().sp = 0x1000;
    }
};
}  // namespace

TEST_F(PalmtopBiosCalls, ToneSoundsTheCodeForTheDuration) {
    auto& r = machine.regs();
    // AH = 16h selects the tone, DX carries its code and CX its duration; the logged event must
    // repeat both values.
    r.ax = 0x1600;
    r.dx = 0x0029;
    r.cx = 50;
    machine.call_interrupt(0x61);
    const std::vector<platform::SpeakerEvent> expected{{platform::SpeakerEvent::Kind::tone, 0x29, 50}};
    EXPECT_EQ(machine.speaker().events(), expected);
}

TEST_F(PalmtopBiosCalls, ToneTextSoundsEachByteAsATone) {
    // The text has four bytes but CX says 3, so the last one must not sound.
    const std::uint8_t text[] = {0x30, 0x3A, 0x04, 0x99};
    machine.memory().write_block(0x4000, 0x0010, text);
    auto& r = machine.regs();
    r.ax = 0x1700;
    r.ds = 0x4000;
    r.si = 0x0010;
    r.cx = 3;
    machine.call_interrupt(0x61);
    const auto& events = machine.speaker().events();
    ASSERT_EQ(events.size(), 3u) << "CX bytes, no more";
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(events[k].kind, platform::SpeakerEvent::Kind::tone);
        EXPECT_EQ(events[k].tone_code, text[k]);
        // CX holds the byte count here, so the caller gives no duration; the test asks only that
        // it is above zero.
        EXPECT_GT(events[k].duration_units, 0);
    }
}

TEST_F(PalmtopBiosCalls, RefreshIsCountedAndTouchesNothing) {
    // A marker byte that the refresh must leave as it is.
    machine.memory().write8(0xB000, 5, 0x81);
    machine.regs().ax = 0x1200;
    machine.call_interrupt(0x61);
    EXPECT_EQ(machine.palmtop_bios().refreshes(), 1u);
    EXPECT_EQ(machine.memory().read8(0xB000, 5), 0x81);
    EXPECT_TRUE(machine.speaker().events().empty());
}
