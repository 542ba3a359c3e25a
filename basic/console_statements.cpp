/*
 * Makes a set of screen, graphics, keyboard and sound statements out of service calls. Small
 * arguments go in registers, a line's end points in the work area and texts on the string stack,
 * and each function ends its setup before calling the service that reads it. Nothing is remembered
 * between statements except what the machine itself holds.
 */
#include "basic/console_statements.hpp"

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace service {
constexpr std::uint8_t beep = 0x00, cls = 0x08, print_newline = 0x0E, locate = 0x11, cursor_visible = 0x12;
constexpr std::uint8_t input_prompt = 0x1D, line = 0x1F, input_number = 0x30, print_str = 0x38, pset = 0x3B;
constexpr std::uint8_t screen_mode = 0x48, sound_note = 0x4F, instat = 0x63, store_double = 0x95;
}  // namespace service

void cls(Basic& basic) { basic.call(service::cls); }

void locate(Basic& basic, std::int16_t row, std::int16_t column) {
    basic.regs().bx = std::uint16_t(row);
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::locate);
}

void print(Basic& basic, const Text& text) {
    // Pushing may run services of its own, so it has to be finished before the print call takes
    // the text off the stack.
    text.push(basic);
    basic.call(service::print_str);
}

void print_newline(Basic& basic) { basic.call(service::print_newline); }

void cursor_visible(Basic& basic, bool visible) {
    basic.regs().ax = visible ? 1 : 0;
    basic.call(service::cursor_visible);
}

void screen(Basic& basic, std::int16_t mode) {
    basic.regs().ax = std::uint16_t(mode);
    basic.call(service::screen_mode);
}

void pset(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t colour) {
    basic.regs().bx = std::uint16_t(x);
    basic.regs().ax = std::uint16_t(y);
    basic.regs().si = std::uint16_t(colour);
    basic.call(service::pset);
}

void line(Basic& basic, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
    namespace wa = runtime::work_area;
    // The end points are passed in memory, the colour alone in AX. The words keep their values
    // until another figure overwrites them, so all four are stored for every line.
    basic.set_word(wa::shape_x1, std::uint16_t(x1));
    basic.set_word(wa::shape_y1, std::uint16_t(y1));
    basic.set_word(wa::shape_x2, std::uint16_t(x2));
    basic.set_word(wa::shape_y2, std::uint16_t(y2));
    basic.regs().ax = std::uint16_t(colour);
    basic.call(service::line);
}

bool key_waiting(Basic& basic) {
    basic.call(service::instat);
    // Any nonzero AX counts as a waiting key.
    return basic.regs().ax != 0;
}

// Three calls in a fixed order: prompt and read, fetch the number, store it. The fetched number
// waits on the real-number stack until the last call moves it to the address in SI, so leaving
// that call out would leave the number behind.
void input_number(Basic& basic, StringConstant prompt, DoubleVar target) {
    // prompt word, flag byte (one item, "? " and the line end wanted), one byte of item bits
    basic.call(service::input_prompt,
               {std::uint8_t(prompt.offset), std::uint8_t(prompt.offset >> 8), 0x00, 0x00});
    basic.call(service::input_number);
    basic.regs().si = target.offset;
    basic.call(service::store_double);
}

void beep(Basic& basic) { basic.call(service::beep); }

void sound(Basic& basic, std::int16_t note, std::int16_t duration) {
    // The registers run against the parameter order: the duration goes in AX and the note in BX.
    basic.regs().ax = std::uint16_t(duration);
    basic.regs().bx = std::uint16_t(note);
    basic.call(service::sound_note);
}

}  // namespace basic
