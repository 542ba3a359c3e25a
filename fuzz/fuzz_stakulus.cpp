// The calculator on keys made from arbitrary bytes (each byte picks the next
// part of a key sequence): it never faults, its depth stays in 0..99 at
// every key wait, and only the quit menu ends it, never the fatal report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "basic/programs.hpp"
#include "calculator/stakulus_program.hpp"
#include "installer/installer.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/machine.hpp"
#include "platform/screen/screen_dump.hpp"
#include "tests/support/random_calculator_keys.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    const auto pick = [&bytes](int n) {
        if (bytes.empty()) return 0;
        const int value = bytes.front() % n;
        bytes = bytes.subspan(1);
        return value;
    };
    std::vector<std::uint16_t> keys;
    while (!bytes.empty()) test_support::append_random_calculator_keys(keys, pick);

    auto machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library(*machine);
    basic::Programs programs(*machine);
    calculator::add_stakulus(programs);
    machine->run_command("KTRUN");
    const std::uint16_t depth_offset = calculator::define_stakulus().state.depth.offset;
    for (const std::uint16_t key : keys) {
        machine->keyboard().push_key(key);
        machine->keyboard().push(platform::KeyItem::dump());
    }
    machine->set_no_key_handler([&](bool blocking) {
        if (!blocking && machine->keyboard_bios().consecutive_empty_polls() < 2) return;
        if (!machine->keyboard().take_dump()) throw platform::RunEnded{};
        const auto depth = std::int16_t(machine->memory().read16(machine->regs().ss, depth_offset));
        if (depth < 0 || depth > 99) std::abort();
    });
    for (;;) {
        try {
            machine->run_command("STAKULUS");
        } catch (const platform::RunEnded&) {
            return 0;
        }
        if (platform::screen_dump(machine->lcd()).find("Error") != std::string::npos) std::abort();
    }
}
