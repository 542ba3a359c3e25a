#pragma once
// The palmtop in a terminal (ncursesw): the LCD inside a frame, text mode as
// code page 437 in Unicode, graphics mode as braille (every dot exact), a
// legend of the host keys beside it.  It answers the keyboard BIOS when a
// program finds no key: it draws what changed on the screen and reads the
// terminal, sleeping only when the program shows something new or has run
// ahead of real time (so a program that polls while it waits costs a few
// wake-ups a second; a blocking read waits for a key).  The terminal is restored on every way
// out: the object's end, the leave key, SIGTERM and fatal signals.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.hpp"

struct screen;  // a curses screen

namespace apps {

// The terminal to draw on: by default the process's own (standard input and
// output, TERM); otherwise these streams, as a terminal of `type`.
struct TerminalStreams {
    std::FILE* output = nullptr;
    std::FILE* input = nullptr;
    const char* type = nullptr;
};

class TerminalUi {
public:
    // Thrown from the key wait when the user presses the leave key.
    struct LeaveRequested {};
    // Thrown when there is no terminal to draw on, or of a type this system does not know.
    class Unavailable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* leave_key_name = "Ctrl-]";

    // How a typed key reaches the program while no line is being edited (the
    // palmtop's cursor hidden); nothing = the key as it is.
    using Keymap = std::function<std::optional<std::uint16_t>(std::uint16_t bios_key)>;
    // Whether typed keys wait at this poll, as the program's way of reading
    // them is not known yet; a blocking read gets its key anyway.
    using KeyHold = std::function<bool()>;
    // The lines beside the LCD, below the host keys, for the columns there
    // are; asked at every draw, as what they say may change with the program.
    using Legend = std::function<std::vector<std::string>(int width)>;
    TerminalUi(platform::Machine& machine, Keymap keymap, Legend legend = {}, TerminalStreams terminal = {},
               KeyHold key_hold = {});
    ~TerminalUi();
    TerminalUi(const TerminalUi&) = delete;
    TerminalUi& operator=(const TerminalUi&) = delete;

    void draw();
    // Draws everything anew, not only what changed since the last draw (after
    // the terminal was resized or disturbed).
    void redraw();
    // Draws what changed and reads what the user typed: a blocking read
    // waits for a key, a poll at most until real time reaches the program's.
    void wait_for_keys(bool blocking);
    // While a program runs without looking for keys: what was typed so far is
    // queued (Ctrl-] leaves), and the screen is drawn now and then.
    void look_at_keyboard();
    // The last screen with a line saying the programs have ended; waits for a key.
    void show_end(std::uint16_t return_code);

    // A terminal key as the palmtop key it stands for; nothing for keys that have none.
    static std::optional<std::uint16_t> palmtop_key(int curses_status, std::uint32_t key);

private:
    // Whether the palmtop's screen shows anything new since the last look.
    bool screen_changed();
    // Takes what the user typed into `typed_`, waiting up to `wait_ms` (-1: for a key) for the first.
    void read_terminal(int wait_ms);
    static constexpr std::chrono::milliseconds busy_draw_interval{50};

    platform::Machine& machine_;
    std::chrono::steady_clock::time_point last_drawn_;
    ::screen* screen_ = nullptr;  // the curses screen made for given streams
    Keymap keymap_;
    Legend legend_;
    KeyHold key_hold_;
    std::string status_;
    std::deque<std::uint16_t> typed_;  // keys typed, not yet given to the program
    std::vector<std::uint8_t> drawn_;  // the screen contents last drawn
    std::chrono::steady_clock::time_point program_time_{};  // where the program's polls have taken it
};

}  // namespace apps
