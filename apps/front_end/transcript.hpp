#pragma once
// The transcript of a run: what the programs print, as UTF-8.  A program that
// waits for a key by printing the same text at the same place over and over
// (the calculator's entry with its blinking cursor) is logged once for each
// text it shows there during one wait, not once for every poll.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/devices/text_console.hpp"

namespace apps {

class Transcript {
public:
    explicit Transcript(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

    // A code the console received, and where its cursor stands after it.
    void receive(std::uint8_t code, platform::CursorPosition cursor_after);
    // A program waits for a new key: what it prints now is new even where it
    // printed the same before (a screen cleared and drawn again).
    void new_wait() { repeated_texts_.clear(); }
    // Writes or drops the text printed last; at every key wait and at the end.
    void flush();

private:
    std::function<void(std::string_view)> write_;
    // The run being printed: codes in a row from `run_start_`, the cursor now at `run_end_`.
    std::string run_;
    platform::CursorPosition run_start_{}, run_end_{};
    // The texts already logged at one place since the program last printed elsewhere.
    platform::CursorPosition repeated_at_{};
    std::set<std::string> repeated_texts_;
};

}  // namespace apps
