// A full redraw of the terminal UI (everything repainted, not only what
// changed) of a filled text screen and of a graphics screen in braille,
// written to /dev/null as an xterm of 160x30.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/front_end/terminal_ui.hpp"
#include "platform/machine.hpp"

namespace {

struct NullTerminal {
    std::FILE* output = std::fopen("/dev/null", "w");
    std::FILE* input = std::fopen("/dev/null", "r");
    NullTerminal() {
        setenv("COLUMNS", "160", 1);
        setenv("LINES", "30", 1);
    }
    ~NullTerminal() {
        std::fclose(output);
        std::fclose(input);
    }
};

void fill_text_screen(platform::Machine& machine) {
    // Every cell holds a character, box-drawing and accented ones among them.
    for (int cell = 0; cell < 40 * 8 - 1; ++cell) machine.text_console().put_char(std::uint8_t(0x21 + cell % 0xDE));
}

void fill_graphics_screen(platform::Machine& machine) {
    machine.lcd().set_mode(platform::Lcd::Mode::graphics);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x) machine.lcd().set_pixel(x, y, (x * 7 + y * 3) % 5 < 2);
}

void redraw(benchmark::State& state, void (*fill)(platform::Machine&)) {
    NullTerminal terminal;
    auto machine = std::make_unique<platform::Machine>();
    fill(*machine);
    const apps::TerminalUi::Legend legend = [](int) { return std::vector<std::string>{"F1 help"}; };
    apps::TerminalUi ui(*machine, {}, legend, {terminal.output, terminal.input, "xterm-256color"});
    for (auto _ : state) ui.redraw();
}
BENCHMARK_CAPTURE(redraw, text_screen, fill_text_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(redraw, graphics_screen, fill_graphics_screen)->Unit(benchmark::kMicrosecond);

}  // namespace
