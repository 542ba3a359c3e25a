/*
 * Copies a machine's memory, screen characters and cursor into a MachineState and writes them
 * back. Both directions use the same layout, memory in 64 KB pieces and cells row by row, so a
 * change to one needs the same change in the other. Registers are not part of it.
 */
#include "state/machine_state.hpp"

#include <span>

namespace state {

namespace {
constexpr std::uint32_t segment_bytes = 0x10000;
constexpr std::uint16_t segments = std::uint16_t(platform::memory_size / segment_bytes);
}  // namespace

MachineState capture(const platform::Machine& machine) {
    MachineState state;
    state.memory.resize(platform::memory_size);
    // Segments 1000h apart start 64 KB apart, so the pieces join without gap or overlap: k = 2
    // reads 2000h:0 into byte 20000h of the buffer.
    for (std::uint16_t k = 0; k < segments; ++k)
        machine.memory().read_block(std::uint16_t(k * 0x1000), 0,
                                    std::span(state.memory).subspan(std::size_t(k) * segment_bytes, segment_bytes));
    const platform::TextConsole& console = machine.lcd().console();
    for (int row = 0; row < platform::TextConsole::rows; ++row)
        for (int column = 0; column < platform::TextConsole::columns; ++column)
            state.text_cells[std::size_t(row * platform::TextConsole::columns + column)] = console.char_at(row, column);
    state.cursor = console.cursor();
    return state;
}

// state.memory must hold memory_size bytes, as capture makes it; subspan does not check for a
// shorter one.
void restore(const MachineState& state, platform::Machine& machine) {
    for (std::uint16_t k = 0; k < segments; ++k)
        machine.memory().write_block(std::uint16_t(k * 0x1000), 0,
                                     std::span(state.memory).subspan(std::size_t(k) * segment_bytes, segment_bytes));
    platform::TextConsole& console = machine.text_console();
    for (int row = 0; row < platform::TextConsole::rows; ++row)
        for (int column = 0; column < platform::TextConsole::columns; ++column)
            console.write_at(row, column, state.text_cells[std::size_t(row * platform::TextConsole::columns + column)]);
    // Set after the cells, so the captured position stands whatever the writes did to the cursor.
    console.set_cursor(state.cursor);
}

}  // namespace state
