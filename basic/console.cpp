/*
 * Turns screen, printer, graphics and keyboard statements into service calls. Arguments travel in
 * registers, in the work area's shape words, as inline operands, or on the value stacks by way of
 * push; answers come back in AX, as a String, or through a storing service. The functions keep no
 * state of their own, but they share the machine's registers, so a register argument has to be
 * loaded after any other call or push and right before the service that reads it.
 */
#include "basic/console.hpp"

#include <vector>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
namespace service {
constexpr std::uint8_t circle = 0x04, cls = 0x08, print_comma = 0x0A, lprint_comma = 0x0B;
constexpr std::uint8_t print_newline = 0x0E, lprint_newline = 0x0F, locate = 0x11, set_cursor_visible = 0x12;
constexpr std::uint8_t input_prompt = 0x1D, line = 0x1F, line_input = 0x20, input_number = 0x30;
constexpr std::uint8_t input_string = 0x31, print_number = 0x35, lprint_number = 0x36, print_str = 0x38;
constexpr std::uint8_t lprint_str = 0x39, pset = 0x3B, screen_mode = 0x48, tab = 0x4B, lprint_tab = 0x4C;
constexpr std::uint8_t trace_line = 0x51, csrlin = 0x5B, instat = 0x63, point = 0x6D, pos = 0x6E;
constexpr std::uint8_t screen_char = 0x71, inkey = 0x7C, input_chars = 0x7D, assign_string = 0x4A;
constexpr std::uint8_t pop_int = 0x92, store_single = 0x94, store_double = 0x95;
}  // namespace service

// Reads the same 16 bits as signed: FFFFh becomes -1. It must be taken before another call changes
// AX.
std::int16_t ax_result(Basic& basic) { return std::int16_t(basic.regs().ax); }

// The two high bits are set to suppress something, so the default options add nothing. The low six
// bits hold the item count less one, which covers 1 to 64 items. Three items without the question
// mark but with the line end give 40h + 02h = 42h.
std::uint8_t input_flags(int items, InputOptions options) {
    return std::uint8_t((options.line_end ? 0 : 0x80) | (options.question ? 0 : 0x40) | ((items - 1) & 0x3F));
}
}  // namespace

void cls(Basic& basic) { basic.call(service::cls); }

// The casts keep the bit pattern, so `omitted` reaches the library as 8000h.
void locate(Basic& basic, std::int16_t row, std::int16_t column) {
    basic.regs().bx = std::uint16_t(row);
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::locate);
}

std::int16_t csrlin(Basic& basic) {
    basic.call(service::csrlin);
    return ax_result(basic);
}

std::int16_t pos(Basic& basic) {
    basic.call(service::pos);
    return ax_result(basic);
}

std::int16_t screen_char(Basic& basic, std::int16_t row, std::int16_t column) {
    basic.regs().bx = std::uint16_t(row);
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::screen_char);
    return ax_result(basic);
}

void cursor_visible(Basic& basic, bool shown) {
    basic.regs().ax = shown ? 1 : 0;
    basic.call(service::set_cursor_visible);
}

void screen(Basic& basic, std::int16_t mode) {
    basic.regs().ax = std::uint16_t(mode);
    basic.call(service::screen_mode);
}

void print(Basic& basic, const Real& value) {
    // The value is pushed first because evaluating it may use the registers and the call window;
    // the print service then takes it from the stack.
    value.push(basic);
    basic.call(service::print_number);
}

void print(Basic& basic, const String& value) {
    value.push(basic);
    basic.call(service::print_str);
}
void print_comma(Basic& basic) { basic.call(service::print_comma); }

void print_tab(Basic& basic, std::int16_t column) {
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::tab);
}

void print_newline(Basic& basic) { basic.call(service::print_newline); }

void trace_line(Basic& basic, std::uint16_t line_number) {
    basic.call(service::trace_line, {std::uint8_t(line_number), std::uint8_t(line_number >> 8)});
}

void lprint(Basic& basic, const Real& value) {
    value.push(basic);
    basic.call(service::lprint_number);
}

void lprint(Basic& basic, const String& value) {
    value.push(basic);
    basic.call(service::lprint_str);
}
void lprint_comma(Basic& basic) { basic.call(service::lprint_comma); }

void lprint_tab(Basic& basic, std::int16_t column) {
    basic.regs().ax = std::uint16_t(column);
    basic.call(service::lprint_tab);
}

void lprint_newline(Basic& basic) { basic.call(service::lprint_newline); }

void pset(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t colour) {
    auto& r = basic.regs();
    r.bx = std::uint16_t(x);
    r.ax = std::uint16_t(y);
    r.si = std::uint16_t(colour);
    basic.call(service::pset);
}

std::int16_t point(Basic& basic, std::int16_t x, std::int16_t y) {
    basic.regs().bx = std::uint16_t(x);
    basic.regs().ax = std::uint16_t(y);
    // AX carries y in and the answer out.
    basic.call(service::point);
    return ax_result(basic);
}

void line(Basic& basic, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
    namespace wa = runtime::work_area;
    // A line has more arguments than the registers used here, so its end points go into data
    // segment words. set_word writes through DS, which must still be the program's data segment.
    basic.set_word(wa::shape_x1, std::uint16_t(x1));
    basic.set_word(wa::shape_y1, std::uint16_t(y1));
    basic.set_word(wa::shape_x2, std::uint16_t(x2));
    basic.set_word(wa::shape_y2, std::uint16_t(y2));
    basic.regs().ax = std::uint16_t(colour);
    basic.call(service::line);
}

void circle(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t radius, std::int16_t colour) {
    namespace wa = runtime::work_area;
    basic.set_word(wa::shape_x1, std::uint16_t(x));
    basic.set_word(wa::shape_y1, std::uint16_t(y));
    // The radius takes the word that holds x2 for a line. shape_y2 is not written and keeps what
    // an earlier figure left there.
    basic.set_word(wa::shape_x2, std::uint16_t(radius));
    basic.regs().ax = std::uint16_t(colour);
    basic.call(service::circle);
}

bool key_waiting(Basic& basic) {
    basic.call(service::instat);
    return basic.regs().ax != 0;
}

String inkey() {
    // The key is taken when the String is pushed, not when inkey() is called, so the place of the
    // push decides which key is seen.
    return String::pushed_by([](Basic& b) { b.call(service::inkey); });
}

String input_chars(std::int16_t count) {
    return String::pushed_by([count](Basic& b) {
        b.regs().ax = std::uint16_t(count);
        b.call(service::input_chars);
    });
}

// One call shows the prompt and announces the items; after that each variable, in list order,
// takes a fetching call and a step that stores the item. The variable's type picks both, so the
// list has to match the order in which the items are typed.
void input(Basic& basic, StringConst prompt, std::initializer_list<InputVariable> variables, InputOptions options) {
    const int items = int(variables.size());
    // behind the flag byte one bit per item, which the library skips
    std::vector<std::uint8_t> block{std::uint8_t(prompt.offset), std::uint8_t(prompt.offset >> 8),
                                    input_flags(items, options)};
    // Rounds up to whole bytes: 8 items take one byte, 9 take two. resize fills them with zeros.
    block.resize(block.size() + std::size_t((items + 7) / 8));
    basic.call(service::input_prompt, block);
    for (const InputVariable& variable : variables) {
        if (const auto* text = std::get_if<StringVar>(&variable)) {
            basic.call(service::input_string);
            // SI is loaded only after the item is fetched, since a service need not keep it;
            // run_call checks just BP, DS and SS.
            basic.regs().si = text->offset;
            basic.call(service::assign_string);
            continue;
        }
        basic.call(service::input_number);
        if (const auto* number = std::get_if<DoubleVar>(&variable)) {
            basic.regs().si = number->offset;
            basic.call(service::store_double);
        } else if (const auto* single = std::get_if<SingleVar>(&variable)) {
            basic.regs().si = single->offset;
            basic.call(service::store_single);
        } else {
            // Integers have no storing service here: the value is popped into AX and written to
            // the variable directly.
            basic.call(service::pop_int);
            basic.set_word(std::get<IntVar>(variable).offset, basic.regs().ax);
        }
    }
}

void line_input(Basic& basic, StringConst prompt, StringVar variable, InputOptions options) {
    // One item makes the count bits 0, and no item bits follow the flag byte, so the operands are
    // three bytes where INPUT has at least four.
    basic.call(service::line_input,
               {std::uint8_t(prompt.offset), std::uint8_t(prompt.offset >> 8), input_flags(1, options)});
    basic.regs().si = variable.offset;
    basic.call(service::assign_string);
}

}  // namespace basic
