// The calculator's speed: one keystroke from the key to the redrawn screen,
// the start up to the first screen, and a long random session, all headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "basic/programs.hpp"
#include "calculator/stakulus_program.hpp"
#include "installer/installer.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/machine.hpp"
#include "tests/support/random_calculator_keys.hpp"

namespace {
struct Palmtop {
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};

    Palmtop() {
        calculator::add_stakulus(programs);
        machine->run_command("KTRUN");
    }

    // The headless rule: a blocking read or the second empty poll in a row is a wait.
    bool waiting(bool blocking) const { return blocking || machine->keyboard_bios().consecutive_empty_polls() >= 2; }

    void run_calculator() {
        try {
            machine->run_command("STAKULUS");
        } catch (const platform::RunEnded&) {
        }
    }
};

// Ten values on the stack; each iteration is "+" and undrop, two keystrokes
// that leave the stack as deep as they found it.  On the English layout undrop
// is the key that types "z" (the calculator swaps y and z for it).
void keystroke_add_on_ten_levels(benchmark::State& state) {
    Palmtop palmtop;
    auto& machine = *palmtop.machine;
    machine.keyboard().push(platform::parse_key_notation("  1{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"));
    machine.set_no_key_handler([&](bool) {
        if (!machine.keyboard().empty()) return;
        if (!state.KeepRunning()) throw platform::RunEnded{};
        machine.keyboard().push_key(0x4E2B);  // +
        machine.keyboard().push_key(0x2C7A);  // z: undrop
    });
    palmtop.run_calculator();
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(keystroke_add_on_ten_levels)->Unit(benchmark::kMicrosecond);

// A fresh machine, the library installed, STAKULUS up to the info screen.
void start_to_first_screen(benchmark::State& state) {
    for (auto _ : state) {
        Palmtop palmtop;
        palmtop.machine->set_no_key_handler([&](bool blocking) {
            if (palmtop.waiting(blocking)) throw platform::RunEnded{};
        });
        palmtop.run_calculator();
    }
}
BENCHMARK(start_to_first_screen)->Unit(benchmark::kMillisecond);

void random_session_of_100000_keys(benchmark::State& state) {
    const auto keys = test_support::random_calculator_keys(7, 100000);
    for (auto _ : state) {
        Palmtop palmtop;
        auto& machine = *palmtop.machine;
        for (const std::uint16_t key : keys) machine.keyboard().push_key(key);
        machine.set_no_key_handler([&](bool blocking) {
            if (palmtop.waiting(blocking)) throw platform::RunEnded{};
        });
        // the quit menu may end the calculator: it is started again with the keys left
        while (!machine.keyboard().empty()) palmtop.run_calculator();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(random_session_of_100000_keys)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace
