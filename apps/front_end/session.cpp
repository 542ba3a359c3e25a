#include "apps/front_end/session.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

#include "apps/front_end/output_file.hpp"
#include "apps/front_end/terminal_ui.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/code_page_437.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/screen/lcd_png.hpp"
#include "platform/screen/screen_dump.hpp"

namespace apps {

namespace {
// What the screen shows: the text cells and the display memory.
std::vector<std::uint8_t> screen_contents(platform::Machine& machine) {
    std::vector<std::uint8_t> contents(platform::Lcd::display_bytes);
    machine.memory().read_block(platform::Lcd::display_segment, 0, contents);
    const auto& console = machine.text_console();
    for (int row = 0; row < platform::TextConsole::rows; ++row)
        for (int column = 0; column < platform::TextConsole::columns; ++column)
            contents.push_back(console.char_at(row, column));
    contents.push_back(std::uint8_t(machine.lcd().mode()));
    return contents;
}

// The transcript shows what the console received: control characters as
// themselves, every other code as its Unicode character.
std::string transcript_text(std::uint8_t code) {
    if (code < 0x20) return std::string(1, char(code));
    return platform::cp437_to_utf8(code);
}
}  // namespace

int run_session(const Options& options, PalmtopSystem& system, const std::vector<PalmtopSystem::Command>& commands,
                const TerminalLook& look) {
    platform::Machine& machine = system.machine();
    machine.keyboard().push(platform::parse_key_notation(options.keys));

    std::unique_ptr<OutputFile> transcript;
    if (!options.transcript.empty()) {
        transcript = std::make_unique<OutputFile>(options.transcript);
        machine.add_console_listener([&transcript](std::uint8_t code) { transcript->write(transcript_text(code)); });
    }
    std::unique_ptr<OutputFile> screen;
    const auto screen_out = [&]() -> OutputFile& {
        if (!screen) screen = std::make_unique<OutputFile>(options.screen.empty() ? "-" : options.screen);
        return *screen;
    };
    std::unique_ptr<TerminalUi> terminal;
    if (!options.headless) terminal = std::make_unique<TerminalUi>(machine, look.keymap, look.legend);
    // A program waits at a blocking read, or at its second empty poll in a row
    // with nothing drawn since the first (a plot that looks for a key at every
    // column is still at work): then a dump marker is taken, or the terminal
    // is asked, or the run ends.
    std::vector<std::uint8_t> screen_at_last_poll;
    // Dumps for standard output wait while the terminal UI draws there.
    const bool dumps_to_standard_output = options.screen.empty() || options.screen == "-";
    std::string dumps_held;
    machine.set_no_key_handler([&](bool blocking) {
        bool waiting = blocking;
        if (!blocking) {
            std::vector<std::uint8_t> now = screen_contents(machine);
            waiting = machine.keyboard_bios().consecutive_empty_polls() >= 2 && now == screen_at_last_poll;
            screen_at_last_poll = std::move(now);
        }
        if (waiting && machine.keyboard().take_dump()) {
            const std::string dump = platform::screen_dump(machine.lcd());
            if (terminal && dumps_to_standard_output) dumps_held += dump;
            else screen_out().write(dump);
            return;
        }
        if (terminal) return terminal->wait_for_keys(blocking);
        if (waiting) throw platform::RunEnded{};
    });

    // A program that never looks for a key still ends at the time limit, and
    // the terminal's leave key still works.
    struct TimedOut {};
    const double limit = options.timeout_seconds.value_or(options.headless ? default_headless_timeout_seconds : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    machine.set_host_poll([&] {
        if (limit > 0 && std::chrono::steady_clock::now() >= deadline) throw TimedOut{};
        if (terminal) terminal->look_at_keyboard();
    });

    int exit_code = 0;
    bool ended_by_program = true;
    bool timed_out = false;
    try {
        exit_code = system.run(commands);
    } catch (const platform::RunEnded&) {
        ended_by_program = false;
    } catch (const TerminalUi::LeaveRequested&) {
        ended_by_program = false;
    } catch (const TimedOut&) {
        ended_by_program = false;
        timed_out = true;
        exit_code = timed_out_exit_code;
    }
    machine.set_host_poll({});
    const std::uint16_t return_code = std::uint16_t(exit_code);
    if (terminal && ended_by_program && look.hold_last_screen) terminal->show_end(return_code);
    machine.set_no_key_handler({});
    terminal.reset();
    if (!dumps_held.empty()) screen_out().write(dumps_held);
    system.sync_card();

    if (!options.screen.empty()) screen_out().write(platform::screen_dump(machine.lcd()));
    if (!options.png.empty()) platform::write_lcd_png(machine.lcd(), options.png);
    if (timed_out) std::fprintf(stderr, "%s: the run did not end within %g seconds (--timeout)\n", options.command_name.c_str(), limit);
    return exit_code;
}

int report_failure(const char* command, const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", command, failure.what());
    return 1;
}

}  // namespace apps
