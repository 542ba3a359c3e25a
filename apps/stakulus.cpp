// stakulus: the Stakulus calculator on the emulated palmtop; palmtop KTRUN STAKULUS.
#include <cstdio>
#include <memory>

#include "apps/front_end/kept_calculator.hpp"
#include "apps/front_end/legend_lines.hpp"
#include "apps/front_end/ending_signals.hpp"
#include "apps/front_end/session.hpp"
#include "apps/version.hpp"
#include "calculator/legend.hpp"
#include "calculator/running_calculator.hpp"
#include "platform/devices/key_notation.hpp"

namespace {
// The legend follows the calculator's layer; the keymap turns PC keys into
// palmtop keys only while the calculator reads command keys, so that a
// dialog's answer (the plot's "y") is read as typed.
apps::TerminalLook calculator_look(const apps::Options& options, platform::Machine& machine,
                                   const std::shared_ptr<calculator::RunningCalculator>& running) {
    // Any edition other than "1.1" means 2.01. The reference names one of the calculator's own
    // edition objects and not a local copy, so the callbacks below can hold it after this function
    // returns.
    const calculator::Edition& edition = options.edition == "1.1" ? calculator::edition_11 : calculator::edition_201;
    const calculator::Keymap keymap = options.keymap_pc ? calculator::Keymap::pc : calculator::Keymap::palmtop;
    const std::uint8_t layout = options.keyboard_layout;
    apps::TerminalLook look;
    look.hold_last_screen = false;
    // The callbacks share ownership of the running calculator but only refer to the machine, so
    // the machine must outlive the look.
    look.key_wait = [running, &machine] { running->key_wait(machine); };
    look.key_hold = [running] { return !running->knows_what_is_read(); };
    look.legend = [running, &edition, keymap, layout](int width) {
        return apps::legend_lines(calculator::legend({&edition, running->layer(), keymap, layout}), width);
    };
    look.keymap = [running, &edition, keymap, layout](std::uint16_t key) -> std::optional<std::uint16_t> {
        // The low byte of a BIOS key is its character. It is 0 for keys without one, such as the
        // function and cursor keys, and those get no replacement.
        const auto character = std::uint8_t(key);
        if (character == 0 || !running->reads_command_keys()) return std::nullopt;
        const std::uint8_t sent = calculator::key_sent(character, keymap, edition, layout);
        // When the keymap leaves the character alone, no new key is made up, so the original key
        // code with its own high byte is kept.
        if (sent == character) return std::nullopt;
        return platform::bios_key_for_character(sent);
    };
    return look;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace apps;
    try {
        // argv + 1 leaves out the program's name.
        const Options options = parse_options(Command::stakulus, std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return std::fputs(usage_text(Command::stakulus).c_str(), stdout), 0;
        if (options.version) return std::printf("stakulus %s (Stakulus 2.01 and 1.1)\n", version), 0;
        // The terminal UI keeps the calculator by default; a scripted run only when asked.
        const std::filesystem::path state_file =
            !options.state_file.empty() ? std::filesystem::path(options.state_file)
            : options.headless          ? std::filesystem::path()
                                        : default_state_file(options.edition);
        KeptCalculator kept(state_file, options.fresh, "stakulus");
        // The kept calculator is made first because the system is built with what resume gives.
        PalmtopSystem system(options, kept.resume());
        std::vector<PalmtopSystem::Command> commands;
        // KTRUN has to come before the calculator, which needs the library; it is left out when
        // the options put the library on a card.
        if (!options.library_on_card) commands.push_back({"KTRUN", ""});
        commands.push_back({options.edition == "1.1" ? "STAKUL11" : "STAKULUS", ""});
        // The fingerprint takes in the machine, the options and the commands, so this must wait
        // until the system exists and the command list is complete.
        if (kept.keeps()) kept.load(kept_fingerprint(system.machine(), options, commands));
        const auto running = std::make_shared<calculator::RunningCalculator>(
            options.edition == "1.1" ? calculator::edition_11 : calculator::edition_201);
        TerminalLook look = calculator_look(options, system.machine(), running);
        // Works on the finished look, so it comes after calculator_look and before the session
        // starts to use it.
        keep_calculator(look, kept, running, system.machine());
        return run_session(options, system, commands, look);
    } catch (const EndingSignals::Ended& ended) {
        end_by_signal(ended.signal_number);
    } catch (const UsageError& error) {
        return report_usage_error("stakulus", error);
    } catch (const std::exception& failure) {
        return report_failure("stakulus", failure);
    }
}
