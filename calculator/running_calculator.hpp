#pragma once
// What a front end sees of a calculator running on a machine: its key layer
// and whether it is reading command keys, read from the program's variables
// in the emulated memory while it waits for a key.
#include <cstdint>

#include "calculator/calc_state.hpp"
#include "platform/machine.hpp"

namespace calculator {

class RunningCalculator {
public:
    explicit RunningCalculator(const Edition& edition);

    // Called at every poll of the keyboard that found no key, while the
    // program's data segment is SS.
    void key_wait(platform::Machine& machine);

    std::int16_t layer() const { return layer_; }
    // The main loop's key wait advances the cursor's blink count between its
    // polls; a dialog waiting for its answer leaves it alone.  An answer is
    // read as typed, a command key through the keymap.  The first poll of a
    // wait comes before the count moves, so what the program reads is known
    // from its second poll on.
    bool knows_what_is_read() const { return reads_command_keys_ || empty_polls_ >= 2; }
    bool reads_command_keys() const { return reads_command_keys_; }
    // The first poll of a main-loop wait whose reading is known: the
    // program's whole state is in its memory, as the last command left it.
    bool main_loop_wait_begins() const { return reads_command_keys_ && empty_polls_ == 2; }

private:
    CalcState state_;
    std::int16_t layer_ = 0;
    bool reads_command_keys_ = false;
    int empty_polls_ = 0;  // of this wait, the one being answered included
    std::uint16_t last_blink_count_ = 0;
};

}  // namespace calculator
