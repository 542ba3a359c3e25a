/*
 * Carries a calculator's machine state from one run to the next. load() reads the saved state,
 * resume() puts it back when the calculator starts, key_wait() replaces the snapshot in memory,
 * and run_ended() writes the latest snapshot or removes the file. keep_calculator hooks the last
 * two into the session.
 */
#include "apps/front_end/kept_calculator.hpp"

#include <cstdio>
#include <cstdlib>

#include "apps/version.hpp"
#include "basic/basic.hpp"
#include "installer/ktrun_image.hpp"
#include "platform/dos/dos.hpp"

namespace apps {

KeptCalculator::KeptCalculator(std::filesystem::path file, bool fresh, std::string command)
    : file_(std::move(file)), fresh_(fresh), command_(std::move(command)) {}

void KeptCalculator::load(std::uint64_t fingerprint) {
    fingerprint_ = fingerprint;
    if (file_.empty() || fresh_) return;
    auto read = state::read_state_file(file_, fingerprint);
    if (!read) return;
    // The file yields either a state or a refusal; a refused file is moved aside, so the write at
    // the end does not replace it.
    if (auto* kept = std::get_if<state::SavedState>(&*read)) {
        saved_ = std::move(kept->machine);
        return;
    }
    const auto refusal = std::get<state::Refusal>(*read);
    const auto aside = state::set_aside(file_);
    std::fprintf(stderr, "%s: the saved state %s %s; set aside as %s, starting afresh\n", command_.c_str(),
                 file_.c_str(), state::describe(refusal).c_str(), aside.c_str());
}

// The returned function holds `this`, so the KeptCalculator must outlive every program start that
// may call it.
calculator::Resume KeptCalculator::resume() {
    return [this](basic::Basic& b) {
        // Noted even when nothing is restored, since key_wait compares against it.
        calculator_psp_ = b.machine().dos().current_psp();
        if (!saved_) return false;
        state::restore(*saved_, b.machine());
        // A second start of the calculator in the same run thus begins afresh.
        saved_.reset();
        return true;
    };
}

void KeptCalculator::key_wait(platform::Machine& machine, bool main_loop_waits) {
    if (keeps() && main_loop_waits && calculator_psp_ != 0 && machine.dos().current_psp() == calculator_psp_)
        latest_ = state::capture(machine);
}

void KeptCalculator::run_ended(bool program_ended) {
    if (!keeps()) return;
    if (program_ended) {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    } else if (latest_) {
        // Without a snapshot from this run nothing is written, and a file already there stays as
        // it is.
        state::write_state_file(file_, {fingerprint_, *latest_});
    }
}

// The commands count in their order, and the contents of their program files count too, so a
// changed program no longer matches an old state. A command without a file adds only its text.
std::uint64_t kept_fingerprint(platform::Machine& machine, const Options& options,
                               const std::vector<PalmtopSystem::Command>& commands) {
    state::Fingerprint fingerprint;
    fingerprint.add(std::string(version));
    fingerprint.add(installer::ktrun_image());
    for (const auto& command : commands) {
        fingerprint.add(command.program + " " + command.tail + "\n");
        if (const auto file = machine.dos().command_file(command.program))
            if (const auto bytes = machine.dos().read_file(*file, platform::memory_size)) fingerprint.add(*bytes);
    }
    fingerprint.add(std::string{char(options.keyboard_layout), char(options.library_on_card)});
    return fingerprint.value();
}

void keep_calculator(TerminalLook& look, KeptCalculator& kept, std::shared_ptr<calculator::RunningCalculator> running,
                     platform::Machine& machine) {
    if (!kept.keeps()) return;
    // The capture takes the earlier hook before the assignment replaces it. Either that hook or
    // running->key_wait comes first, as main_loop_wait_begins is asked afterwards. `kept` and
    // `machine` are held by reference and must outlive the look.
    look.key_wait = [key_wait = std::move(look.key_wait), running, &kept, &machine] {
        if (key_wait) key_wait();  // a look that reads the calculator already
        else running->key_wait(machine);
        kept.key_wait(machine, running->main_loop_wait_begins());
    };
    look.run_ended = [&kept](bool program_ended) { kept.run_ended(program_ended); };
}

std::filesystem::path default_state_file(const std::string& edition) {
    std::filesystem::path folder;
    // A variable that is set but empty counts as unset. With neither one usable, the empty path
    // makes keeps() false.
    if (const char* state_home = std::getenv("XDG_STATE_HOME"); state_home && *state_home) {
        folder = state_home;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return folder / "stakulus" / ("stakulus-" + edition + ".state");
}

}  // namespace apps
