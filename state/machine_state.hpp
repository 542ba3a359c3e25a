#pragma once
// What a front end keeps of a palmtop between runs, as the real one keeps
// its memory while switched off: the whole address space and the text
// screen with its cursor.  Taken while a program waits for a key in text
// mode, put back at the same point of a new run of the same programs.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/devices/text_console.hpp"
#include "platform/machine.hpp"

namespace state {

struct MachineState {
    std::vector<std::uint8_t> memory;  // platform::memory_size bytes
    std::array<std::uint8_t, platform::TextConsole::rows * platform::TextConsole::columns> text_cells{};
    platform::CursorPosition cursor{};
    friend bool operator==(const MachineState&, const MachineState&) = default;
};

MachineState capture(const platform::Machine& machine);
void restore(const MachineState& state, platform::Machine& machine);

}  // namespace state
