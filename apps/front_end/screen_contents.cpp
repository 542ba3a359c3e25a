/*
 * Flattens the visible state into a byte vector of the same length at each call, so callers detect
 * a changed screen with a plain vector comparison.
 */
#include "apps/front_end/screen_contents.hpp"

#include "platform/palmtop_bios/palmtop_bios.hpp"

namespace apps {

std::vector<std::uint8_t> screen_contents(platform::Machine& machine) {
    std::vector<std::uint8_t> contents(platform::Lcd::display_bytes);
    machine.memory().read_block(platform::Lcd::display_segment, 0, contents);
    const auto& console = machine.text_console();
    for (int row = 0; row < platform::TextConsole::rows; ++row)
        for (int column = 0; column < platform::TextConsole::columns; ++column)
            contents.push_back(console.char_at(row, column));
    contents.push_back(std::uint8_t(machine.lcd().mode()));
    const auto cursor = console.cursor();
    // The position is included whatever the cursor state, so a move alone makes the contents
    // differ.
    contents.insert(contents.end(), {cursor.row, cursor.column, std::uint8_t(machine.palmtop_bios().cursor_state())});
    return contents;
}

}  // namespace apps
