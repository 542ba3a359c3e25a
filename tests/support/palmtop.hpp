#pragma once
// A machine with the library on it and room for test programs, as the
// tests use it.
#include <memory>
#include <string>

#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace test_support {

struct Palmtop {
    explicit Palmtop(platform::MachineConfig config = {})
        : machine(std::make_unique<platform::Machine>(std::move(config))) {}

    std::unique_ptr<platform::Machine> machine;
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};

    std::string transcript() const {
        const auto& bytes = machine->transcript();
        return std::string(bytes.begin(), bytes.end());
    }
    std::uint16_t run(const std::string& command) { return machine->run_command(command); }
};

}  // namespace test_support
