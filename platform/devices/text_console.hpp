#pragma once
// The palmtop's 40x8 text screen: one code-page-437 byte per cell and the
// BIOS cursor of display page 0.  put_char is DOS console output; the other
// writers are the BIOS's, which leave the cursor where it is.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace platform {

struct CursorPosition {
    std::uint8_t row = 0;     // 0-based, as the BIOS counts
    std::uint8_t column = 0;  // 0-based
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

class TextConsole {
public:
    static constexpr int columns = 40;
    static constexpr int rows = 8;
    static constexpr std::uint8_t blank = 0x20;

    // Console output: CR goes to column 0, LF one row down (scrolling on the
    // last row), backspace one column left (never past column 0), bell rings
    // the bell listener; every other code is drawn and the cursor advances,
    // going to the next line after column 40.  A cursor that was set outside
    // the screen is first brought to the nearest cell.
    void put_char(std::uint8_t code);
    void put_text(std::span<const std::uint8_t> text);

    // Writes the code at the cursor and leaves the cursor there; nothing
    // happens while the cursor is outside the screen.
    void write_at_cursor(std::uint8_t code);

    // Cells outside the screen read as 00h and ignore writes.  (Inline: the
    // window services visit every cell of their rectangles.)
    static constexpr bool on_screen(int row, int column) {
        return row >= 0 && row < rows && column >= 0 && column < columns;
    }
    std::uint8_t char_at(int row, int column) const {
        return on_screen(row, column) ? cells_[std::size_t(row * columns + column)] : 0;
    }
    void write_at(int row, int column, std::uint8_t code) {
        if (on_screen(row, column)) cells_[std::size_t(row * columns + column)] = code;
    }
    // Every cell, row by row: what a caller keeps to put some of them back.
    using Cells = std::array<std::uint8_t, rows * columns>;
    const Cells& cells() const { return cells_; }

    // The BIOS keeps whatever position it is given, inside the screen or not.
    CursorPosition cursor() const { return cursor_; }
    void set_cursor(CursorPosition position) { cursor_ = position; }

    // All cells blank, cursor at the top left.
    void clear();
    void scroll_up();

    void set_bell_listener(std::function<void()> listener) { bell_listener_ = std::move(listener); }

private:
    void line_feed();

    Cells cells_ = blank_screen();
    CursorPosition cursor_{};
    std::function<void()> bell_listener_{};

    static constexpr Cells blank_screen() {
        Cells cells{};
        cells.fill(blank);
        return cells;
    }
};

}  // namespace platform
