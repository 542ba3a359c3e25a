#pragma once
// Screen, printer, graphics and keyboard statements as compiled code makes
// them: arguments loaded into registers (or the figure arguments stored into
// the work area), then the service.  Rows and columns count from 1, dots
// from 0; `omitted` stands for a LOCATE coordinate that is left out.
#include <cstdint>
#include <initializer_list>
#include <variant>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

constexpr std::int16_t omitted = std::int16_t(0x8000);

// CLS, LOCATE, CSRLIN, POS(0), SCREEN(row, col), the cursor switch, SCREEN n.
void cls(Basic& basic);
void locate(Basic& basic, std::int16_t row, std::int16_t column);
std::int16_t csrlin(Basic& basic);
std::int16_t pos(Basic& basic);
std::int16_t screen_char(Basic& basic, std::int16_t row, std::int16_t column);
void cursor_visible(Basic& basic, bool shown);
void screen(Basic& basic, std::int16_t mode);

// PRINT items: a number, a string, the comma, TAB(n) and the end of a
// PRINT line; the line trace.
void print(Basic& basic, const Real& value);
void print(Basic& basic, const String& value);
void print_comma(Basic& basic);
void print_tab(Basic& basic, std::int16_t column);
void print_newline(Basic& basic);
void trace_line(Basic& basic, std::uint16_t line_number);

// LPRINT items.
void lprint(Basic& basic, const Real& value);
void lprint(Basic& basic, const String& value);
void lprint_comma(Basic& basic);
void lprint_tab(Basic& basic, std::int16_t column);
void lprint_newline(Basic& basic);

// PSET, POINT, LINE, CIRCLE.
void pset(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t colour = 1);
std::int16_t point(Basic& basic, std::int16_t x, std::int16_t y);
void line(Basic& basic, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour = 1);
void circle(Basic& basic, std::int16_t x, std::int16_t y, std::int16_t radius, std::int16_t colour = 1);

// The keyboard: a key waiting (instat), INKEY$ and INPUT$(n).
bool key_waiting(Basic& basic);
String inkey();
String input_chars(std::int16_t count);

// INPUT and LINE INPUT.  The prompt is a constant of the program (the empty
// constant for none); `question` writes "? " behind it, `line_end` ends the
// line after the typed text.  INPUT takes one item of the line per variable,
// a number or a string as the variable is.
struct InputOptions {
    bool question = true;
    bool line_end = true;
};
using InputVariable = std::variant<DoubleVar, SingleVar, IntVar, StringVar>;
void input(Basic& basic, StringConst prompt, std::initializer_list<InputVariable> variables, InputOptions options = {});
void line_input(Basic& basic, StringConst prompt, StringVar variable, InputOptions options = {});

}  // namespace basic
