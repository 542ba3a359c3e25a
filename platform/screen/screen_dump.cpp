/*
 * Turns the LCD's contents into lines of text, from the console's character cells in text mode and
 * from single dots otherwise.
 */
#include "platform/screen/screen_dump.hpp"

#include "platform/code_page_437.hpp"

namespace platform {

std::string screen_dump(const Lcd& lcd) {
    std::string text;
    if (lcd.mode() == Lcd::Mode::text) {
        const TextConsole& console = lcd.console();
        for (int row = 0; row < TextConsole::rows; ++row) {
            for (int column = 0; column < TextConsole::columns; ++column) {
                const std::uint8_t code = console.char_at(row, column);
                text += code == 0 ? " " : cp437_to_utf8(code);
            }
            text += '\n';
        }
        return text;
    }
    // One byte per dot and one per newline, 241 * 64 = 15424, so the string need not grow in the
    // loop.
    text.reserve((Lcd::width_dots + 1) * Lcd::height_dots);
    for (int y = 0; y < Lcd::height_dots; ++y) {
        for (int x = 0; x < Lcd::width_dots; ++x) text += lcd.pixel(x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

}  // namespace platform
