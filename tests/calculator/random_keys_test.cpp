// Long random key sequences: every character code, extended keys, Esc
// storms, the stack filled and overfilled, the commands of both layers in
// both modes.  The calculator never faults, keeps its depth within 0..99,
// shows every library error in its message box and never reaches the
// library's fatal report; when the quit menu ends it, it is started again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "calculator/stakulus_program.hpp"
#include "stakulus_session.hpp"

using namespace test_support;

namespace {
std::uint16_t key_of(char c) { return std::uint16_t(std::uint8_t(c)); }

std::vector<std::uint16_t> random_keys(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const std::string commands = "yxcvbnN\xE1\x81\x84#$!\"+-*/qQwWeErRtTzZaAsSdDfFgGhH";
    std::vector<std::uint16_t> keys;
    while (int(keys.size()) < count) {
        switch (pick(24)) {
        case 0:  // any character code, or an extended key
            if (pick(4) == 0) {
                keys.push_back(std::uint16_t(pick(0x86) << 8));
            } else {
                keys.push_back(std::uint16_t(1 + pick(255)));
            }
            break;
        case 1:  // an Esc storm
            for (int n = 1 + pick(6); n > 0; --n) keys.push_back(0x011B);
            break;
        case 2:  // the stack filled up to and beyond its 99 levels
            keys.push_back(key_of(char('1' + pick(9))));
            for (int n = pick(120); n > 0; --n) keys.push_back(0x1C0D);
            break;
        case 5:
        case 6:  // the stack cleared
            keys.push_back(key_of('n'));
            keys.push_back(0x1C0D);
            break;
        case 3:  // a number, sometimes long, sometimes with a second point
            for (int n = 1 + pick(pick(5) == 0 ? 40 : 6); n > 0; --n)
                keys.push_back(key_of(pick(8) == 0 ? ',' : char('0' + pick(10))));
            break;
        case 4:  // a mode, with or without clearing
            keys.push_back(key_of('"'));
            keys.push_back(key_of(pick(2) ? 'd' : 'D'));
            keys.push_back(pick(2) ? 0x1C0D : 0x011B);
            break;
        default:  // a command of either layer
            keys.push_back(key_of(commands[std::size_t(pick(int(commands.size())))]));
            break;
        }
    }
    keys.resize(std::size_t(count));
    return keys;
}

struct RandomRun {
    int restarts = 0;
    int errors_shown = 0;
    int refusals_shown = 0;
};

RandomRun run_random_keys(std::uint32_t seed, int count) {
    StakulusSession session;
    auto& machine = *session.palmtop.machine;
    const calculator::CalcState state = calculator::define_stakulus().state;
    const std::vector<std::uint16_t> keys = random_keys(seed, count);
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
