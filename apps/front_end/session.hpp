#pragma once
// A run of the emulated palmtop from the command line: keys typed ahead,
// the transcript, dumps and the final screen and picture, in the terminal
// UI or headless.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "apps/front_end/options.hpp"
#include "apps/front_end/palmtop_system.hpp"

namespace apps {

// How a key typed at the terminal reaches the palmtop (the calculator's PC
// keymap); nothing = the key as it is.
using TerminalKeymap = std::function<std::optional<std::uint16_t>(std::uint16_t bios_key)>;

// What a command adds to the terminal UI.
struct TerminalLook {
    TerminalKeymap keymap;
    std::vector<std::string> legend;  // lines beside the LCD, below the host keys
    bool hold_last_screen = true;     // after the programs end, keep the screen until a key
};

constexpr double default_headless_timeout_seconds = 60;
constexpr int timed_out_exit_code = 124;

// Runs `commands`; returns the process exit code (the last DOS return code,
// or timed_out_exit_code).
int run_session(const Options& options, PalmtopSystem& system, const std::vector<PalmtopSystem::Command>& commands,
                const TerminalLook& look = {});

// Reports a host failure in one line on standard error, for main().
int report_failure(const char* command, const std::exception& failure);

}  // namespace apps
