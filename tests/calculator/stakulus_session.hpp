#pragma once
// A palmtop with the library and both calculator editions on it (STAKULUS,
// edition 2.01, unless the session asks for STAKUL11, edition 1.1), keys typed ahead in the
// key notation, and the run stopped where the calculator waits for a key
// that will not come, as a headless run stops: at a blocking read or at the
// second empty poll in a row, where a {dump} marker is taken instead when
// one is next.  The screens of the dumps and the final screen are what a
// test compares, whole (golden screens) or field by field.
#include <cstdlib>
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

inline constexpr std::uint8_t english_keyboard = 0;
inline constexpr std::uint8_t german_keyboard = 1;

enum class Edition { e201, e11 };

struct StakulusSession {
    explicit StakulusSession(std::uint8_t keyboard_layout = german_keyboard, Edition edition = Edition::e201)
        : palmtop(config(keyboard_layout)), program(edition == Edition::e11 ? "STAKUL11" : "STAKULUS") {
        calculator::add_stakulus(palmtop.programs);
        calculator::add_stakul11(palmtop.programs);
        palmtop.run("KTRUN");
    }

    static platform::MachineConfig config(std::uint8_t keyboard_layout) {
        platform::MachineConfig config;
        config.keyboard_layout = keyboard_layout;
        return config;
    }

    // Types `keys` ahead and runs STAKULUS until it waits for more; the
    // screens of the dumps, then the final screen.
    std::vector<std::string> run(std::string_view keys) {
        auto& machine = *palmtop.machine;
        machine.keyboard().push(platform::parse_key_notation(keys));
        std::vector<std::string> screens;
        std::string screen_at_last_poll;
        machine.set_no_key_handler([&](bool blocking) {
            if (!blocking) {
                if (machine.keyboard_bios().consecutive_empty_polls() < 2) return;
                if (polls_wait_only_on_an_unchanged_screen) {
                    std::string now = platform::screen_dump(machine.lcd());
                    const bool unchanged = now == screen_at_last_poll;
                    screen_at_last_poll = std::move(now);
                    if (!unchanged) return;
                }
            }
            if (!machine.keyboard().take_dump()) throw platform::RunEnded{};
            screens.push_back(platform::screen_dump(machine.lcd()));
        });
        try {
            return_code = palmtop.run(program);
            ended = true;
        } catch (const platform::RunEnded&) {
        }
        machine.set_no_key_handler({});
        screens.push_back(platform::screen_dump(machine.lcd()));
        return screens;
    }

    // The final screen of a run.
    std::string screen_after(std::string_view keys) { return run(keys).back(); }

    Palmtop palmtop;
    std::string program;
    // The curve of the plot polls for a key at every column it draws: for a
    // run that lets it finish, polls count as waiting only when the screen
    // did not change since the poll before.
    bool polls_wait_only_on_an_unchanged_screen = false;
    bool ended = false;
    std::uint16_t return_code = 0;
};

// The start-up shows the info screen, which takes two keys.
inline std::string past_info(std::string_view keys) { return "  " + std::string(keys); }

// A field of a text-mode screen dump: `width` cells from row and column
// (both from 1), blanks at both ends removed.
inline std::string field(const std::string& screen, int row, int column, int width) {
    std::istringstream lines(screen);
    std::string line;
    for (int r = 1; r <= row; ++r) std::getline(lines, line);
    // cells are UTF-8 characters: find the byte range of the wanted cells
    std::size_t begin = 0, cell = 1;
    const auto next = [&line](std::size_t at) {
        do ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
        return at;
    };
    while (cell < std::size_t(column) && begin < line.size()) begin = next(begin), ++cell;
    std::size_t end = begin;
    for (int k = 0; k < width && end < line.size(); ++k) end = next(end);
    std::string text = line.substr(begin, end - begin);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The fields of the calculator's screen.
inline std::string level(const std::string& screen, int n) {
    return n == 1 ? field(screen, 5, 1, 23) : field(screen, 6 - n, 10, 14);
}
inline std::string depth_shown(const std::string& screen) { return field(screen, 3, 6, 2); }
inline std::string register_row(const std::string& screen, int row) { return field(screen, row, 27, 14); }

// The golden screens of a test: tests/calculator/screens/<name>.txt holds the
// screens one after the other, each followed by an empty line.  With
// KT_UPDATE_SCREENS set in the environment the file is written instead, to
// be read by eye.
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
