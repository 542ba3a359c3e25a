#pragma once
// The calculator as the page runs it: one emulated palmtop with KTRUN and
// the chosen edition, run in slices.  Whenever the program finds no key the
// machine shows its screen if it changed and gives the browser the page
// back: an empty poll for as long as the terminal UI lets one take (so the
// cursor blinks at the calculator's own rate and an idle calculator costs
// nothing), a wait until the user types.  A program that runs on without
// looking for a key gives it back now and then too.  The calculator is kept
// between visits in local storage, as the terminal keeps it in a file.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "apps/front_end/kept_calculator.hpp"
#include "apps/front_end/palmtop_system.hpp"
#include "calculator/edition.hpp"
#include "calculator/running_calculator.hpp"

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
    // calculator's own keyboard go as they are.  They reach the program one
    // at a time, each once it is known how the program reads it.  False for
    // notation that names no key.
    bool type(std::string_view notation, bool through_pc_keymap);

    // Starts the calculator anew with `choice`.
    void choose(PageChoice choice);

    // Keeps the calculator as it was at its latest main-loop key wait in the
    // browser's local storage, in the terminal's state file format, so that
    // a reload goes on from there (the page is about to go away or be hidden).
    void keep();
    // Forgets what is kept and starts the calculator afresh.
    void start_fresh();

private:
    struct RestartRequested {};
    struct TypedKey {
        std::uint16_t bios_key = 0;
        bool through_pc_keymap = false;
    };

    void start();
    std::string kept_name() const;  // the kept state of the chosen edition and keyboard
    void on_no_key(bool blocking);
    // Between guest instructions now and then (the machine's host poll).
    void on_busy();
    void pause(double milliseconds);
    void show_screen_if_changed();
    // The legend of the edition's keys on the layer the calculator is on.
    void show_legend_if_changed();
    // Gives the program the next typed key, if it may have it now.
    bool deliver_typed_key(bool blocking);
    const calculator::Edition& edition() const;
    // Shows why the calculator stopped and waits for a key or a new choice.
    void wait_after_stop(const std::string& why);

    PageChoice choice_;
    bool restart_requested_ = false;
    bool stopped_ = false;  // the calculator has ended or failed
    std::unique_ptr<apps::PalmtopSystem> system_;
    std::vector<apps::PalmtopSystem::Command> commands_;
    std::unique_ptr<apps::KeptCalculator> kept_;
    bool fresh_ = false;  // the next start ignores what is kept
    std::unique_ptr<calculator::RunningCalculator> running_;  // what the page sees of the calculator
    std::deque<TypedKey> typed_;                              // not yet given to the program
    int shown_layer_ = -1;                                    // the layer of the legend shown
    std::string shown_text_;  // the screen as text when it was last shown
    double poll_deadline_ms_ = 0;
    double slice_start_ms_ = 0;  // when the machine last got the page back from the browser
};

}  // namespace web
