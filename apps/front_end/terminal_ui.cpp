#include "apps/front_end/terminal_ui.hpp"

#include <csignal>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/bios/keyboard_bios.hpp"
#include "platform/code_page_437.hpp"
#include "platform/devices/bios_keys.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "platform/utf8.hpp"

namespace apps {

namespace {
namespace key = platform::bios_key;
constexpr int poll_wait_ms = 4;  // 120 empty polls of the calculator's cursor make half a second
constexpr wint_t leave_character = 0x1D;  // Ctrl-]
constexpr int lcd_columns = 40, lcd_rows = 8;
constexpr int braille_columns = 120, braille_rows = 16;

void restore_terminal_and_reraise(int signal_number) {
    endwin();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void put_utf8(int row, int column, const std::string& text) { mvaddstr(row, column, text.c_str()); }

std::string braille(char32_t dots) {
    std::string text;
    platform::append_utf8(text, char32_t(0x2800) + dots);
    return text;
}
}  // namespace

TerminalUi::TerminalUi(platform::Machine& machine, Keymap keymap, std::vector<std::string> legend, TerminalStreams terminal)
    : machine_(machine), keymap_(std::move(keymap)), legend_(std::move(legend)) {
    std::setlocale(LC_ALL, "");
    if (terminal.output) {
        screen_ = newterm(terminal.type, terminal.output, terminal.input ? terminal.input : stdin);
        if (!screen_) throw std::runtime_error(std::string("cannot use a terminal of type ") + (terminal.type ? terminal.type : "$TERM"));
    } else {
        initscr();
    }
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    for (int signal_number : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal_number, restore_terminal_and_reraise);
    legend_.insert(legend_.begin(), {"Host keys", std::string(leave_key_name) + "  leave the emulator", ""});
}

TerminalUi::~TerminalUi() {
    endwin();
    if (screen_) delscreen(screen_);
    for (int signal_number : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal_number, SIG_DFL);
}

void TerminalUi::draw() {
    last_drawn_ = std::chrono::steady_clock::now();
    const platform::Lcd& lcd = machine_.lcd();
    const bool graphics = lcd.mode() == platform::Lcd::Mode::graphics;
    const int inner_columns = graphics ? braille_columns : lcd_columns;
    const int inner_rows = graphics ? braille_rows : lcd_rows;
    int height = 0, width = 0;
    getmaxyx(stdscr, height, width);
    erase();
    if (height < inner_rows + 3 || width < inner_columns + 2) {
        // One text, so that the second sentence follows the first where a narrow terminal wraps it.
        put_utf8(0, 0, "The terminal is too small for the palmtop's screen: it needs " +
                           std::to_string(inner_columns + 2) + "x" + std::to_string(inner_rows + 3) +
                           ".\nEnlarge it, or press " + leave_key_name + " to leave.");
        refresh();
        return;
    }
    std::string top = "╔", bottom = "╚";
    for (int i = 0; i < inner_columns; ++i) {
        top += "═";
        bottom += "═";
    }
    put_utf8(0, 0, top + "╗");
    put_utf8(inner_rows + 1, 0, bottom + "╝");
    for (int row = 0; row < inner_rows; ++row) {
        std::string line = "║";
        for (int column = 0; column < inner_columns; ++column) {
            if (graphics) {
                char32_t dots = 0;
                static constexpr int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        if (lcd.visible_dot(column * 2 + dx, row * 4 + dy)) dots |= char32_t(bit[dy][dx]);
                line += braille(dots);
            } else {
                const std::uint8_t code = lcd.console().char_at(row, column);
                line += code == 0 ? std::string(" ") : platform::cp437_to_utf8(code);
            }
        }
        put_utf8(row + 1, 0, line + "║");
    }
    const int legend_column = inner_columns + 4;
    if (width > legend_column + 10)
        for (std::size_t i = 0; i < legend_.size() && int(i) < height - 1; ++i)
            put_utf8(int(i), legend_column, legend_[i].substr(0, std::size_t(width - legend_column - 1)));
    put_utf8(inner_rows + 2, 0, status_);

    const auto cursor = lcd.console().cursor();
    const bool cursor_shown = !graphics && machine_.palmtop_bios().cursor_state() != 0 && cursor.row < lcd_rows &&
                              cursor.column < lcd_columns;
    curs_set(cursor_shown ? 1 : 0);
    if (cursor_shown) move(cursor.row + 1, cursor.column + 1);
    refresh();
}

void TerminalUi::redraw() {
    clearok(curscr, TRUE);
    draw();
}

std::optional<std::uint16_t> TerminalUi::palmtop_key(int curses_status, std::uint32_t key_code) {
    if (curses_status == KEY_CODE_YES) {
        if (key_code >= unsigned(KEY_F(1)) && key_code <= unsigned(KEY_F(10)))
            return key::function_key(int(key_code - KEY_F(0)));
        switch (key_code) {
        case KEY_LEFT: return key::left;
        case KEY_RIGHT: return key::right;
        case KEY_UP: return key::up;
        case KEY_DOWN: return key::down;
        case KEY_HOME: return key::home;
        case KEY_END: return key::end;
        case KEY_PPAGE: return key::page_up;
        case KEY_NPAGE: return key::page_down;
        case KEY_IC: return key::insert;
        case KEY_DC: return key::del;
        case KEY_BACKSPACE: return key::backspace;
        case KEY_ENTER: return key::enter;
        default: return std::nullopt;
        }
    }
    switch (key_code) {
    case '\r':
    case '\n': return key::enter;
    case 0x1B: return key::escape;
    case '\t': return key::tab;
    case 0x7F:
    case 0x08: return key::backspace;
    default: break;
    }
    if (const auto code = platform::unicode_to_cp437(char32_t(key_code))) return platform::bios_key_for_character(*code);
    return std::nullopt;
}

void TerminalUi::wait_for_keys(bool blocking) {
    draw();
    timeout(blocking ? -1 : poll_wait_ms);
    take_keys();
}

void TerminalUi::look_at_keyboard() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_drawn_ >= busy_draw_interval) draw();
    timeout(0);
    take_keys();
}

void TerminalUi::take_keys() {
    for (;;) {
        wint_t key_code = 0;
        const int status = get_wch(&key_code);
        if (status == ERR) return;
        if (status == KEY_CODE_YES && key_code == KEY_RESIZE) {
            redraw();
            continue;
        }
        if (status == OK && key_code == leave_character) throw LeaveRequested{};
        if (auto bios_key = palmtop_key(status, std::uint32_t(key_code))) {
            // While the palmtop's cursor is shown a line is being edited, which reads keys as they are.
            const bool editing_a_line = machine_.palmtop_bios().cursor_state() != 0;
            if (keymap_ && !editing_a_line)
                if (auto mapped = keymap_(*bios_key)) bios_key = mapped;
            machine_.keyboard().push_key(*bios_key);
        }
        timeout(0);  // take whatever else is already typed, then go back to the program
    }
}

void TerminalUi::show_end(std::uint16_t return_code) {
    status_ = "The programs have ended (return code " + std::to_string(return_code) + "). Press a key.";
    draw();
    timeout(-1);
    wint_t key_code = 0;
    get_wch(&key_code);
}

}  // namespace apps
