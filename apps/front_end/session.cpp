/*
 * Drives one run from typed-ahead keys to exit code. The machine calls back in two places: the
 * no-key handler, where dumps are taken, the terminal is asked or a headless run ends, and the
 * host poll, which enforces the time limit. Both leave the running program by throwing, and
 * run_session turns those exceptions into flags, so that the closing steps are shared by the
 * endings it catches. Those steps depend on their order: the terminal is closed before text goes
 * to standard output, and a signal is passed on last.
 */
#include "apps/front_end/session.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include "apps/front_end/ending_signals.hpp"
#include "apps/front_end/output_file.hpp"
#include "apps/front_end/screen_contents.hpp"
#include "apps/front_end/terminal_ui.hpp"
#include "apps/front_end/transcript.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/screen/lcd_png.hpp"
#include "platform/screen/screen_dump.hpp"

namespace apps {

int run_session(const Options& options, PalmtopSystem& system, const std::vector<PalmtopSystem::Command>& commands,
                const TerminalLook& look) {
    platform::Machine& machine = system.machine();
    // Queued before the first program starts, so its first read already finds them.
    machine.keyboard().push(platform::parse_key_notation(options.keys));

    std::unique_ptr<OutputFile> transcript_file;
    std::unique_ptr<Transcript> transcript;
    if (!options.transcript.empty()) {
        transcript_file = std::make_unique<OutputFile>(options.transcript);
        transcript = std::make_unique<Transcript>([&](std::string_view text) { transcript_file->write(text); });
        machine.add_console_listener(
            [&](std::uint8_t code) { transcript->receive(code, machine.text_console().cursor()); });
    }
    // Opened at the first dump, so a run that writes none leaves an existing file untouched. The
    // one object is then kept, because opening again would truncate the dumps already written.
    std::unique_ptr<OutputFile> screen;
    const auto screen_out = [&]() -> OutputFile& {
        if (!screen) screen = std::make_unique<OutputFile>(options.screen.empty() ? "-" : options.screen);
        return *screen;
    };
    std::unique_ptr<TerminalUi> terminal;
    if (!options.headless)
        terminal = std::make_unique<TerminalUi>(machine, look.keymap, look.legend, TerminalStreams{}, look.key_hold);
    // A program waits at a blocking read, or at its second empty poll in a row
    // with nothing drawn since the first (a plot that looks for a key at every
    // column is still at work): then a dump marker is taken, or the terminal
    // is asked, or the run ends.
    std::vector<std::uint8_t> screen_at_last_poll;
    // Dumps for standard output wait while the terminal UI draws there.
    const bool dumps_to_standard_output = options.screen.empty() || options.screen == "-";
    std::string dumps_held;
    EndingSignals ending_signals;
    // Runs whenever the program looks for a key and finds none; returning lets the program go on,
    // throwing ends the run.
    machine.set_no_key_handler([&](bool blocking) {
        EndingSignals::check();
        if (transcript) {
            if (machine.keyboard_bios().consecutive_empty_polls() <= 1) transcript->new_wait();
            transcript->flush();
        }
        // With an unchanged screen the first empty poll only records the contents and the second
        // counts as waiting. If something was drawn in between, the second records the new
        // contents and the third can count.
        bool waiting = blocking;
        if (!blocking) {
            std::vector<std::uint8_t> now = screen_contents(machine);
            waiting = machine.keyboard_bios().consecutive_empty_polls() >= 2 && now == screen_at_last_poll;
            screen_at_last_poll = std::move(now);
        }
        // Tested after waiting, so a marker stays queued while the program is still working and
        // the dump shows a settled screen.
        if (waiting && machine.keyboard().take_dump()) {
            const std::string dump = platform::screen_dump(machine.lcd());
            if (terminal && dumps_to_standard_output) dumps_held += dump;
            else screen_out().write(dump);
            return;
        }
        if (look.key_wait) look.key_wait();
        if (terminal) return terminal->wait_for_keys(blocking);
        // Headless, no further key can arrive, so a waiting program would wait for good.
        if (waiting) throw platform::RunEnded{};
    });

    // A program that never looks for a key still ends at the time limit, and
    // the terminal's leave key still works.
    struct TimedOut {};
    // Zero means no limit: that is the default with the terminal UI, and --timeout 0 gives the
    // same when headless.
    const double limit = options.timeout_seconds.value_or(options.headless ? default_headless_timeout_seconds : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    machine.set_host_poll([&] {
        EndingSignals::check();
        if (limit > 0 && std::chrono::steady_clock::now() >= deadline) throw TimedOut{};
        if (terminal) terminal->look_at_keyboard();
    });

    int exit_code = 0;
    bool ended_by_program = true;
    int ending_signal = 0;
    bool timed_out = false;
    try {
        // An exception skips the assignment, so a run ended by a signal, the leave key or a
        // headless wait keeps exit code 0 here.
        exit_code = system.run(commands);
    } catch (const platform::RunEnded&) {
        ended_by_program = false;
    } catch (const TerminalUi::LeaveRequested&) {
        ended_by_program = false;
    } catch (const EndingSignals::Ended& ended) {
        ended_by_program = false;
        ending_signal = ended.signal_number;
    } catch (const TimedOut&) {
        ended_by_program = false;
        timed_out = true;
        exit_code = timed_out_exit_code;
    }
    // This handler and the no-key handler capture locals by reference, so the machine must not
    // keep them after the return.
    machine.set_host_poll({});
    if (terminal && ended_by_program && look.hold_last_screen) terminal->show_end(std::uint16_t(exit_code));
    machine.set_no_key_handler({});
    if (transcript) transcript->flush();
    // Gives the terminal back before the held dumps and messages are printed, which would
    // otherwise land in the drawn screen.
    terminal.reset();
    if (look.run_ended) look.run_ended(ended_by_program);
    if (!dumps_held.empty()) screen_out().write(dumps_held);
    // Comes before the final screen and picture, so a failure to write either cannot cost the user
    // the card's changes.
    system.sync_card();

    if (!options.screen.empty()) screen_out().write(platform::screen_dump(machine.lcd()));
    if (!options.png.empty()) platform::write_lcd_png(machine.lcd(), options.png);
    // Thrown again only now, so an interrupted run still gets its dumps, card and picture written.
    if (ending_signal != 0) throw EndingSignals::Ended{ending_signal};
    if (timed_out)
        std::fprintf(stderr, "%s: the run did not end within %g seconds (--timeout)\n", options.command_name.c_str(),
                     limit);
    return exit_code;
}

// The cast is on a pointer, so another kind of failure gives null and exit code 1 instead of
// throwing.
int report_failure(const char* command, const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", command, failure.what());
    // Like a usage error, a missing terminal is the way the command was started.
    return dynamic_cast<const TerminalUi::Unavailable*>(&failure) ? 2 : 1;
}

int report_usage_error(const char* command, const UsageError& error) {
    std::fprintf(stderr, "%s: %s (try --help)\n", command, error.what());
    return 2;
}

}  // namespace apps
