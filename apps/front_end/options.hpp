#pragma once
// The command line shared by `palmtop` and `stakulus`.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace apps {

struct Options {
    std::string command_name;          // palmtop or stakulus, for messages
    std::uint8_t keyboard_layout = 0;  // --keyboard en|de
    std::string card;                  // --card PATH
    bool card_read_only = false;       // --card-read-only: the card is write-protected, its image never locked
    std::string drive_c;               // --drive C=DIR
    std::string keys;                  // --keys KEYS
    bool keymap_pc = true;             // --keymap pc|palmtop (stakulus)
    bool headless = false;             // --headless
    std::string screen;                // --screen FILE|-
    std::string png;                   // --png FILE
    std::string transcript;            // --transcript FILE|-
    std::string printer;               // --printer FILE
    std::string serial;                // --serial pty|loop|IN,OUT
    bool library_on_card = false;      // --library card (stakulus)
    std::string edition = "2.01";      // --edition 2.01|1.1 (stakulus)
    std::optional<double> timeout_seconds;  // --timeout SECONDS; unset: 60 headless, none in the terminal UI
    std::string state_file;            // --state FILE: where the calculator is kept between runs
    bool fresh = false;                // --fresh: a kept calculator is not put back
    bool help = false;
    bool version = false;
    std::vector<std::string> programs;  // palmtop: the command lines behind the options
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Command { palmtop, stakulus };

// Throws UsageError naming the offending word.
Options parse_options(Command command, const std::vector<std::string>& arguments);

std::string usage_text(Command command);

}  // namespace apps
