#pragma once
// A palmtop with the library and STAKULUS on it, keys typed ahead in the
// key notation, and the run stopped where the calculator waits for a key
// that will not come, as a headless run stops: the screens of the {dump}
// markers and the final screen are what a test compares.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/stakulus_program.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/screen/screen_dump.hpp"
#include "support/palmtop.hpp"

namespace test_support {

struct StakulusSession {
    explicit StakulusSession(std::uint8_t keyboard_layout = 0)
        : palmtop(platform::MachineConfig{.keyboard_layout = keyboard_layout}) {
        calculator::add_stakulus(palmtop.programs);
        palmtop.run("KTRUN");
    }

    // Types `keys` ahead and runs STAKULUS until it waits for more; the
    // screens of the dumps, then the final screen.
    std::vector<std::string> run(std::string_view keys) {
        auto& machine = *palmtop.machine;
        machine.keyboard().push(platform::parse_key_notation(keys));
        std::vector<std::string> screens;
        machine.set_no_key_handler([&](bool blocking) {
            if (!blocking && machine.keyboard_bios().consecutive_empty_polls() < 2) return;
            if (!machine.keyboard().take_dump()) throw platform::RunEnded{};
            screens.push_back(platform::screen_dump(machine.lcd()));
        });
        try {
            return_code = palmtop.run("STAKULUS");
            ended = true;
        } catch (const platform::RunEnded&) {
        }
        machine.set_no_key_handler({});
        screens.push_back(platform::screen_dump(machine.lcd()));
        return screens;
    }

    Palmtop palmtop;
    bool ended = false;
    std::uint16_t return_code = 0;
};

// The golden screens of a test: tests/calculator/screens/<name>.txt holds the
// screens one after the other.  With KT_UPDATE_SCREENS set in the
// environment the file is written instead (to be read by eye).
inline std::string screens_text(const std::vector<std::string>& screens) {
    std::string text;
    for (const std::string& screen : screens) text += screen + "\n";
    return text;
}

inline std::string golden_screens(const std::string& name, const std::vector<std::string>& screens) {
    const std::string path = std::string(KT_TEST_DATA_DIR) + "/screens/" + name + ".txt";
    if (std::getenv("KT_UPDATE_SCREENS")) std::ofstream(path, std::ios::binary) << screens_text(screens);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
