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
    std::function<std::vector<std::string>(int width)> legend;  // lines beside the LCD, below the host keys
    std::function<void()> key_wait;  // told at every poll that found no key, before the terminal is read
    std::function<bool()> key_hold;  // whether typed keys wait at this poll
    std::function<void(bool program_ended)> run_ended;  // after the run, the programs' own end or not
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
// Reports a wrong command line in one line that points to --help; exit code 2.
int report_usage_error(const char* command, const UsageError& error);

}  // namespace apps
