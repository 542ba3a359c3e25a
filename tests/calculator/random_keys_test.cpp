// Long random key sequences: every character code, extended keys, Esc
// storms, the stack filled and overfilled, the commands of both layers in
// both modes.  The calculator never faults, keeps its depth within 0..99,
// shows every library error in its message box and never reaches the
// library's fatal report; when the quit menu ends it, it is started again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "calculator/stakulus_program.hpp"
#include "stakulus_session.hpp"
#include "support/random_calculator_keys.hpp"

using namespace test_support;

namespace {
struct RandomRun {
    int restarts = 0;
    int errors_shown = 0;
    int refusals_shown = 0;
};

RandomRun run_random_keys(std::uint32_t seed, int count) {
    StakulusSession session;
    auto& machine = *session.palmtop.machine;
    const calculator::CalcState state = calculator::define_stakulus().state;
    const std::vector<std::uint16_t> keys = random_calculator_keys(seed, count);
    RandomRun result;
    // A dump marker behind every key: wherever the calculator waits next,
    // its depth is read from the data segment and its screen looked at.
    for (const std::uint16_t key : keys) {
        machine.keyboard().push_key(key);
        machine.keyboard().push(platform::KeyItem::dump());
    }
    machine.set_no_key_handler([&](bool blocking) {
        if (!blocking && machine.keyboard_bios().consecutive_empty_polls() < 2) return;
        if (!machine.keyboard().take_dump()) throw platform::RunEnded{};
        const auto depth = std::int16_t(machine.memory().read16(machine.regs().ss, state.depth.offset));
        EXPECT_GE(depth, 0);
        EXPECT_LE(depth, 99);
        const std::string screen = platform::screen_dump(machine.lcd());
        if (screen.find(" err: ") != std::string::npos) ++result.errors_shown;
        if (screen.find(" to few parameters ! ") != std::string::npos) ++result.refusals_shown;
    });
    for (;;) {
        try {
            session.palmtop.run("STAKULUS");
        } catch (const platform::RunEnded&) {
            break;
        }
        // only the quit menu ends the program: the fatal report would have printed "Error"
        const std::string screen = platform::screen_dump(machine.lcd());
        EXPECT_EQ(screen.find("Error"), std::string::npos) << screen;
        if (screen.find("Error") != std::string::npos) break;
        ++result.restarts;
    }
    machine.set_no_key_handler({});
    return result;
}
}  // namespace

TEST(RandomKeys, TheCalculatorSurvivesLongRandomSessions) {
    const char* more = std::getenv("KT_RANDOM_KEYS");
    const int count = more ? std::atoi(more) : 6000;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const RandomRun run = run_random_keys(seed, count);
        EXPECT_GT(run.errors_shown, 10) << "seed " << seed << ": the sequence reaches library errors";
        EXPECT_GT(run.refusals_shown, 10) << "seed " << seed << ": and the calculator's own refusals";
    }
}
