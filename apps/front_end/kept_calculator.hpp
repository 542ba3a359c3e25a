#pragma once
// The calculator kept between runs, as the palmtop keeps its memory while
// switched off: the state read at the start (a file that cannot be used is
// set aside with one line), put back when the calculator starts; the
// machine taken at every key wait of the calculator's main loop; at the end
// the latest one written when the run was left (the leave key, a closed
// terminal, keys used up), the file removed when the calculator quit.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <memory>
#include <vector>

#include "apps/front_end/options.hpp"
#include "apps/front_end/palmtop_system.hpp"
#include "apps/front_end/session.hpp"
#include "calculator/running_calculator.hpp"
#include "calculator/stakulus_program.hpp"
#include "platform/machine.hpp"
#include "state/state_file.hpp"

namespace apps {

class KeptCalculator {
public:
    // `file` empty: nothing is kept.  `fresh`: a saved state is not used (and replaced at the end).
    KeptCalculator(std::filesystem::path file, bool fresh, std::string command);

    // Reads the file, for programs and options with this fingerprint.
    void load(std::uint64_t fingerprint);
    calculator::Resume resume();
    // At every poll that found no key; `main_loop_waits` at the first of a
    // main-loop wait.  Only the calculator's own polls count.
    void key_wait(platform::Machine& machine, bool main_loop_waits);
    void run_ended(bool program_ended);

    bool keeps() const { return !file_.empty(); }

private:
    std::filesystem::path file_;
    bool fresh_ = false;
    std::string command_;
    std::uint64_t fingerprint_ = 0;
    std::optional<state::MachineState> saved_;   // to put back when the calculator starts
    std::optional<state::MachineState> latest_;  // taken at the latest main-loop key wait
    std::uint16_t calculator_psp_ = 0;           // the running calculator's process
};

// What a kept state belongs to: this build's programs as the commands run
// them, and the options that shape the machine.
std::uint64_t kept_fingerprint(platform::Machine& machine, const Options& options,
                               const std::vector<PalmtopSystem::Command>& commands);

// Keeps the calculator through a session: snapshots at its main-loop waits
// (through `running`, which reads its state), the file written or removed at the end.
void keep_calculator(TerminalLook& look, KeptCalculator& kept, std::shared_ptr<calculator::RunningCalculator> running,
                     platform::Machine& machine);

// Where stakulus keeps an edition's state: $XDG_STATE_HOME/stakulus/ (by
// default ~/.local/state/stakulus/); empty when there is no home.
std::filesystem::path default_state_file(const std::string& edition);

}  // namespace apps
