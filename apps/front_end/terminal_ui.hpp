#pragma once
// The palmtop in a terminal (ncursesw): the LCD inside a frame, text mode as
// code page 437 in Unicode, graphics mode as braille (every dot exact), a
// legend of the host keys beside it.  It answers the keyboard BIOS when a
// program finds no key: it draws the screen, then reads the terminal (a poll
// waits a few milliseconds, so an idle program does not burn a core; a
// blocking read waits for a key).  The terminal is restored on every way
// out: the object's end, the leave key, SIGTERM and fatal signals.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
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

    static constexpr const char* leave_key_name = "Ctrl-]";

    // How a typed key reaches the program while no line is being edited (the
    // palmtop's cursor hidden); nothing = the key as it is.
    using Keymap = std::function<std::optional<std::uint16_t>(std::uint16_t bios_key)>;
    TerminalUi(platform::Machine& machine, Keymap keymap, std::vector<std::string> legend = {},
               TerminalStreams terminal = {});
    ~TerminalUi();
    TerminalUi(const TerminalUi&) = delete;
    TerminalUi& operator=(const TerminalUi&) = delete;

    void draw();
    // Draws everything anew, not only what changed since the last draw (after
    // the terminal was resized or disturbed).
    void redraw();
    // Draws the screen and reads what the user typed: a blocking read waits
    // for a key, a poll only a few milliseconds.
    void wait_for_keys(bool blocking);
    // While a program runs without looking for keys: what was typed so far is
    // queued (Ctrl-] leaves), and the screen is drawn now and then.
    void look_at_keyboard();
    // The last screen with a line saying the programs have ended; waits for a key.
    void show_end(std::uint16_t return_code);

    // A terminal key as the palmtop key it stands for; nothing for keys that have none.
    static std::optional<std::uint16_t> palmtop_key(int curses_status, std::uint32_t key);

private:
    // Reads what the terminal has (as long as timeout() lets it wait) into the keyboard queue.
    void take_keys();
    static constexpr std::chrono::milliseconds busy_draw_interval{50};

    platform::Machine& machine_;
    std::chrono::steady_clock::time_point last_drawn_;
    ::screen* screen_ = nullptr;  // the curses screen made for given streams
    Keymap keymap_;
    std::vector<std::string> legend_;
    std::string status_;
};

}  // namespace apps
