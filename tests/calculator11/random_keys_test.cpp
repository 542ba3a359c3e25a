// Edition 1.1 under long random key sequences: its direct keys run without
// a depth check and its statistics layer is unfinished, so library errors
// are common, yet every one ends in its own report on the bottom row, never
// in the library's fatal report or a machine fault, and the depth stays
// within 0..100.  When "Y" to the leave question ends it, it starts again.
#include <gtest/gtest.h>

#include "calculator/stakulus_program.hpp"
#include "calculator/stakulus_session.hpp"
#include "support/random_calculator_keys.hpp"

using namespace test_support;

TEST(Edition11RandomKeys, EveryErrorEndsInTheReport) {
    StakulusSession session(german_keyboard, Edition::e11);
    auto& machine = *session.palmtop.machine;
    const calculator::CalcState state = calculator::define_stakul11().state;
    // Now and then Esc and "Y", which random keys seldom type one after the other.
    const std::vector<std::uint16_t> keys = random_calculator_keys(11, 4000);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 1000 == 999) {
            machine.keyboard().push_key(0x011B);
            machine.keyboard().push_key(std::uint16_t('Y'));
        }
        machine.keyboard().push_key(keys[i]);
        machine.keyboard().push(platform::KeyItem::dump());
    }
    int reports = 0;
    machine.set_no_key_handler([&](bool blocking) {
        if (!blocking && machine.keyboard_bios().consecutive_empty_polls() < 2) return;
        if (!machine.keyboard().take_dump()) throw platform::RunEnded{};
        const auto depth = std::int16_t(machine.memory().read16(machine.regs().ss, state.depth.offset));
        EXPECT_GE(depth, 0);
        EXPECT_LE(depth, 100);
        if (platform::screen_dump(machine.lcd()).find("  line: ") != std::string::npos) ++reports;
    });
    int restarts = 0;
    for (;;) {
        try {
            session.palmtop.run("STAKUL11");
        } catch (const platform::RunEnded&) {
            break;
        }
        const std::string screen = platform::screen_dump(machine.lcd());
        ASSERT_EQ(screen.find("Error"), std::string::npos) << screen;
        ++restarts;
    }
    machine.set_no_key_handler({});
    EXPECT_GT(reports, 10) << "the keys reach library errors";
    EXPECT_GT(restarts, 0) << "and the leave question";
}
