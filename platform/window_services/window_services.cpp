/*
 * Serves interrupt 60h: handle picks the service by AX, takes the position or rectangle from DX
 * and CX and the buffer or text from DS:SI, and works on the machine's text console. The boxes and
 * the menu read their items from guest memory, size a frame around them and draw it. The menu and
 * the message box then wait for keys through the keyboard interrupt. An unknown function number
 * ends in a MachineFault.
 */
#include "platform/window_services/window_services.hpp"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "platform/devices/bios_keys.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"
#include "platform/window_services/frame.hpp"
#include "platform/window_services/window_text.hpp"

namespace platform {

namespace {
namespace function {
constexpr std::uint16_t save_area = 0x0800;
constexpr std::uint16_t restore_area = 0x0802;
constexpr std::uint16_t menu = 0x0F01;
constexpr std::uint16_t text_box = 0x1200;
constexpr std::uint16_t message_box = 0x1400;
}  // namespace function

constexpr std::uint8_t highlight_left = 0x10;   // ►
constexpr std::uint8_t highlight_right = 0x11;  // ◄
constexpr std::uint16_t no_choice = 0x00FF;

// Both corners belong to the area: rows 2..4 and columns 5..9 are 15 cells, with indices 0 to 14.
// A bottom above the top, or a right before the left, leaves no cell to visit.
struct Rectangle {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The cells of the rectangle in order, row by row, each handed to `visit`
// with its index in the buffer.
template <typename Visit>
void for_each_cell(const Rectangle& area, Visit visit) {
    std::uint16_t index = 0;
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) visit(row, column, index++);
    }
}

void save_area(Machine& machine, const Rectangle& area, FarPtr buffer) {
    const TextConsole& console = machine.text_console();
    for_each_cell(area, [&](int row, int column, std::uint16_t index) {
        // The cast keeps the buffer inside its segment: offset FFFFh is followed by 0000h.
        machine.memory().write8(buffer.segment, std::uint16_t(buffer.offset + index), console.char_at(row, column));
    });
}

void restore_area(Machine& machine, const Rectangle& area, FarPtr buffer) {
    TextConsole& console = machine.text_console();
    for_each_cell(area, [&](int row, int column, std::uint16_t index) {
        console.write_at(row, column, machine.memory().read8(buffer.segment, std::uint16_t(buffer.offset + index)));
    });
}

Rectangle covered(const Frame& frame) {
    return {frame.top, frame.left, frame.top + frame.height - 1, frame.left + frame.width - 1};
}

// The keyboard BIOS's wait, with the caller's registers kept.
std::uint16_t wait_for_key(Machine& machine) {
    const Registers saved = machine.regs();
    machine.regs().set_ah(0x00);
    machine.call_interrupt(0x16);
    // The key must be taken out before the saved registers go back, as they overwrite AX.
    const std::uint16_t key = machine.regs().ax;
    machine.regs() = saved;
    return key;
}

std::uint16_t menu(Machine& machine, int top, int left, const std::vector<std::string>& text) {
    // A title alone offers nothing to choose, so the answer is the same as for Esc and nothing is
    // drawn.
    if (text.size() < 2) return no_choice;
    TextConsole& console = machine.text_console();
    const std::string& title = text.front();
    const auto items = std::span(text).subspan(1);
    Frame frame = frame_around(top, left, items);
    // The frame was sized for the items only. With items of up to 5 characters it is 9 wide; a
    // title of 10 widens it to 14.
    frame.width = std::max(frame.width, int(title.size()) + 4);
    draw_framed(console, frame, title, items);
    // The marks use the blank columns just inside the borders, so the item's text is never
    // overwritten.
    const auto mark = [&](std::size_t item, bool on) {
        const int row = frame.top + 1 + int(item);
        console.write_at(row, frame.left + 1, on ? highlight_left : TextConsole::blank);
        console.write_at(row, frame.left + frame.width - 2, on ? highlight_right : TextConsole::blank);
    };
    std::size_t chosen = 0;
    mark(chosen, true);
    for (;;) {
        const std::uint16_t key = wait_for_key(machine);
        // The index counts from the first item after the title. On this return and the next the
        // menu stays on the screen; clearing it away is left to the caller.
        if (bios_key::character(key) == 0x0D) return std::uint16_t(chosen);
        if (bios_key::character(key) == 0x1B) return no_choice;
        // The highlight stops at both ends and does not wrap round; other keys leave it where it
        // is.
        std::size_t next = chosen;
        if (key == bios_key::up && chosen > 0) --next;
        if (key == bios_key::down && chosen + 1 < items.size()) ++next;
        // Cleared first and set second, so that the highlight survives when next equals chosen.
        mark(chosen, false);
        mark(next, true);
        chosen = next;
    }
}

void message_box(Machine& machine, int top, int left, const std::vector<std::string>& text) {
    // An empty text still gets a box, 4 columns wide around one empty line; the string is static
    // so that the span has something lasting to point to.
    static const std::string no_text;
    const auto line = text.empty() ? std::span(&no_text, 1) : std::span(text).first(1);
    const Frame frame = frame_around(top, left, line);
    const Rectangle area = covered(frame);
    TextConsole& console = machine.text_console();
    // Cells off the screen hold nothing to give back, so a copy of the screen keeps all that the box covers.
    const TextConsole::Cells beneath = console.cells();
    draw_framed(console, frame, "", line);
    wait_for_key(machine);
    for_each_cell(area, [&](int row, int column, std::uint16_t) {
        // Without this test a cell past the right edge would read another row's copy: row 0,
        // column 41 has index 41, which is row 1, column 1.
        if (TextConsole::on_screen(row, column))
            console.write_at(row, column, beneath[std::size_t(row * TextConsole::columns + column)]);
    });
}

void handle(Machine& machine) {
    Registers& r = machine.regs();
    const Rectangle area{r.dh(), r.dl(), r.ch(), r.cl()};
    const FarPtr text{r.si, r.ds};
    switch (r.ax) {
    case function::save_area:
        save_area(machine, area, text);
        return;
    case function::restore_area:
        restore_area(machine, area, text);
        return;
    case function::menu:
        // AX is written only after the menu has returned, because each wait for a key puts the old
        // registers back.
        r.ax = menu(machine, r.dh(), r.dl(), read_window_items(machine.memory(), text));
        return;
    case function::text_box: {
        const std::vector<std::string> lines = read_window_items(machine.memory(), text);
        // Without any item no box is drawn, unlike the message box.
        if (!lines.empty()) draw_framed(machine.text_console(), frame_around(r.dh(), r.dl(), lines), "", lines);
        return;
    }
    case function::message_box:
        message_box(machine, r.dh(), r.dl(), read_window_items(machine.memory(), text));
        return;
    default: {
        char message[64];
        std::snprintf(message, sizeof message, "window services function %04Xh is not provided", r.ax);
        throw MachineFault(message);
    }
    }
}
}  // namespace

void install_window_services(Machine& machine) {
    machine.set_vector(0x60, machine.add_rom_routine(rom_entry::window_services, "window services (int 60h)", handle));
}

}  // namespace platform
