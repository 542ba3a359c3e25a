#include "apps/front_end/terminal_ui.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include <string_view>
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "apps/front_end/ending_signals.hpp"
#include "apps/front_end/legend_lines.hpp"
#include "apps/front_end/screen_contents.hpp"
#include "apps/front_end/terminal_type.hpp"
#include "platform/bios/keyboard_bios.hpp"
#include "platform/code_page_437.hpp"
#include "platform/devices/bios_keys.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "platform/utf8.hpp"

namespace apps {

namespace {
namespace key = platform::bios_key;
// The palmtop's time an empty poll takes: 120 polls of the calculator's
// cursor make half a second.
constexpr std::chrono::milliseconds poll_period{4};
// How far the program may run ahead of real time while it shows nothing
// new, before the UI sleeps to let real time catch up.
constexpr std::chrono::milliseconds longest_lead{240};
constexpr wint_t leave_character = 0x1D;  // Ctrl-]
constexpr int lcd_columns = 40, lcd_rows = 8;
constexpr int braille_columns = 120, braille_rows = 16;

constexpr int fatal_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void restore_terminal() { endwin(); }

void restore_terminal_and_reraise(int signal_number) {
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// The numeric keypad in application mode (what tmux, screen and xterm send
// once the UI asks for keypad mode): Esc O and a letter, p..y the digits.
// Each sequence becomes a key code of our own above the curses ones.
constexpr std::string_view keypad_letters = "pqrstuvwxynlkmjoMX";
constexpr std::string_view keypad_characters = "0123456789.,+-*/\r=";
constexpr int keypad_code_base = KEY_MAX + 1;

void define_keypad_keys() {
    for (std::size_t k = 0; k < keypad_letters.size(); ++k) {
        const char sequence[] = {'\x1B', 'O', keypad_letters[k], '\0'};
        define_key(sequence, keypad_code_base + int(k));
    }
}

// Some terminal types name a few keypad keys themselves.
std::optional<char> keypad_character(std::uint32_t key_code) {
    if (key_code >= unsigned(keypad_code_base) && key_code < unsigned(keypad_code_base) + keypad_characters.size())
        return keypad_characters[key_code - unsigned(keypad_code_base)];
    switch (key_code) {
    case KEY_A1: return '7';
    case KEY_A3: return '9';
    case KEY_B2: return '5';
    case KEY_C1: return '1';
    case KEY_C3: return '3';
    default: return std::nullopt;
    }
}

void put_utf8(int row, int column, const std::string& text) { mvaddstr(row, column, text.c_str()); }

// The braille character for the LCD's dots under one cell: 2 x 4 braille
// dots, each standing for `dot_width` dots side by side, shown when any is set.
std::string braille_cell(const platform::Lcd& lcd, int column, int row, int dot_width) {
    static constexpr int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    char32_t dots = 0;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            for (int k = 0; k < dot_width; ++k)
                if (lcd.visible_dot((column * 2 + dx) * dot_width + k, row * 4 + dy)) dots |= char32_t(bit[dy][dx]);
    std::string text;
    platform::append_utf8(text, char32_t(0x2800) + dots);
    return text;
}
}  // namespace

TerminalUi::TerminalUi(platform::Machine& machine, Keymap keymap, Legend legend, TerminalStreams terminal,
                       KeyHold key_hold)
    : machine_(machine), keymap_(std::move(keymap)), legend_(std::move(legend)), key_hold_(std::move(key_hold)) {
    std::setlocale(LC_ALL, "");
    if (!terminal.output && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        throw Unavailable("the terminal UI needs a terminal on standard input and output; use --headless without one");
    const char* type = terminal.output ? terminal.type : std::getenv("TERM");
    if (!type || !*type) throw Unavailable("TERM is not set; set it to the terminal's type, or use --headless");
    FILE* output = terminal.output ? terminal.output : stdout;
    if (terminal_type_known(type, fileno(output))) screen_ = newterm(type, output, terminal.input ? terminal.input : stdin);
    if (!screen_)
        throw Unavailable("the terminal type " + std::string(type) +
                          " is unknown here; set TERM to a known type (such as xterm), or use --headless");
    raw();
    noecho();
    keypad(stdscr, TRUE);
    define_keypad_keys();
    set_escdelay(25);
    for (int signal_number : fatal_signals) std::signal(signal_number, restore_terminal_and_reraise);
    EndingSignals::set_last_resort(restore_terminal);
}

TerminalUi::~TerminalUi() {
    endwin();
    if (screen_) delscreen(screen_);
    EndingSignals::set_last_resort(nullptr);
    for (int signal_number : fatal_signals) std::signal(signal_number, SIG_DFL);
}

void TerminalUi::draw() {
    last_drawn_ = std::chrono::steady_clock::now();
    const platform::Lcd& lcd = machine_.lcd();
    const bool graphics = lcd.mode() == platform::Lcd::Mode::graphics;
    int height = 0, width = 0;
    getmaxyx(stdscr, height, width);
    // Narrower than the whole picture, each braille dot stands for two of the LCD's.
    const int dot_width = graphics && width < braille_columns + 2 ? 2 : 1;
    const int inner_columns = graphics ? braille_columns / dot_width : lcd_columns;
    const int inner_rows = graphics ? braille_rows : lcd_rows;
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
                line += braille_cell(lcd, column, row, dot_width);
            } else {
                const std::uint8_t code = lcd.console().char_at(row, column);
                line += code == 0 ? std::string(" ") : platform::cp437_to_utf8(code);
            }
        }
        put_utf8(row + 1, 0, line + "║");
    }
    const int legend_column = inner_columns + 4;
    if (width > legend_column + 10) {
        const int legend_width = width - legend_column - 1;
        std::vector<std::string> lines = {"Host keys", std::string(leave_key_name) + "  leave the emulator"};
        if (legend_)
            for (std::string& line : legend_(legend_width)) lines.push_back(std::move(line));
        for (std::size_t i = 0; i < lines.size() && int(i) < height; ++i)
            put_utf8(int(i), legend_column, first_columns(lines[i], legend_width));
    }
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
        if (const auto character = keypad_character(key_code)) {
            if (*character == '\r') return key::enter;
            return platform::bios_key_for_character(std::uint8_t(*character));
        }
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

// An empty poll takes no real time while the screen stays as it is: the
// program runs on until it shows something new or is a while ahead of real
// time, and only then does the UI sleep until real time has caught up (or a
// key comes), then draw.  So a waiting program costs a few wake-ups a
// second, and what it shows appears when its own timing says.
//
// Keys reach the program one at a time, each as the program reads at the
// moment it takes it: typed ahead, an answer to a question that a command
// key asks is still read as typed.
void TerminalUi::wait_for_keys(bool blocking) {
    using clock = std::chrono::steady_clock;
    const auto now = clock::now();
    program_time_ = std::max(program_time_, now - poll_period) + poll_period;
    read_terminal(0);
    const bool changed = screen_changed();
    if (typed_.empty() && !blocking) {
        if (!changed && program_time_ - now < longest_lead) return;
        const auto lead = std::chrono::duration_cast<std::chrono::milliseconds>(program_time_ - now);
        read_terminal(int(std::max<std::chrono::milliseconds::rep>(lead.count(), 0)));
    }
    if (changed) draw();
    if (typed_.empty() && blocking) read_terminal(-1);
    if (typed_.empty() || (!blocking && key_hold_ && key_hold_())) return;
    program_time_ = clock::now();
    std::uint16_t bios_key = typed_.front();
    typed_.pop_front();
    // While the palmtop's cursor is shown a line is being edited, which reads keys as they are.
    const bool editing_a_line = machine_.palmtop_bios().cursor_state() != 0;
    if (keymap_ && !editing_a_line)
        if (auto mapped = keymap_(bios_key)) bios_key = *mapped;
    machine_.keyboard().push_key(bios_key);
}

bool TerminalUi::screen_changed() {
    std::vector<std::uint8_t> now = screen_contents(machine_);
    if (now == drawn_) return false;
    drawn_ = std::move(now);
    return true;
}

void TerminalUi::look_at_keyboard() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_drawn_ >= busy_draw_interval && screen_changed()) draw();
    read_terminal(0);
}

void TerminalUi::read_terminal(int wait_ms) {
    timeout(wait_ms);
    for (;;) {
        wint_t key_code = 0;
        const int status = get_wch(&key_code);
        if (status == ERR) return;
        if (status == KEY_CODE_YES && key_code == KEY_RESIZE) {
            redraw();
        } else if (status == OK && key_code == leave_character) {
            throw LeaveRequested{};
        } else if (auto bios_key = palmtop_key(status, std::uint32_t(key_code))) {
            typed_.push_back(*bios_key);
        }
        timeout(0);  // take whatever else is already typed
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
