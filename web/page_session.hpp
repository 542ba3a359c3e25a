#pragma once
// The calculator as the page runs it: one emulated palmtop with KTRUN and
// the chosen edition, run in slices.  Whenever the program finds no key the
// machine shows its screen if it changed and gives the browser the page
// back: an empty poll for as long as the terminal UI lets one take (so the
// cursor blinks at the calculator's own rate and an idle calculator costs
// nothing), a wait until the user types.  A program that runs on without
// looking for a key gives it back now and then too.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "apps/front_end/palmtop_system.hpp"

namespace web {

struct PageChoice {
    std::string edition = "2.01";     // "2.01" or "1.1"
    std::uint8_t keyboard_layout = 0;  // 0 English, 1 German
};

class PageSession {
public:
    // Runs the calculator for good: it starts again after it has ended or
    // failed (once a key is pressed) and at once when the choice changes.
    [[noreturn]] void run();

    // Keys in the key notation of --keys: typed at the PC keyboard they go
    // through the calculator's PC keymap, as in the terminal UI; keys of the
    // calculator's own keyboard go as they are.  False for notation that
    // names no key.
    bool type(std::string_view notation, bool through_pc_keymap);

    // Starts the calculator anew with `choice`.
    void choose(PageChoice choice);

private:
    struct RestartRequested {};

    void start();
    void on_no_key(bool blocking);
    // Between guest instructions now and then (the machine's host poll).
    void on_busy();
    void pause(double milliseconds);
    void show_screen_if_changed();
    // Shows why the calculator stopped and waits for a key or a new choice.
    void wait_after_stop(const std::string& why);

    PageChoice choice_;
    bool restart_requested_ = false;
    bool stopped_ = false;  // the calculator has ended or failed
    std::unique_ptr<apps::PalmtopSystem> system_;
    std::string shown_text_;  // the screen as text when it was last shown
    double poll_deadline_ms_ = 0;
    double slice_start_ms_ = 0;  // when the machine last got the page back from the browser
};

}  // namespace web
