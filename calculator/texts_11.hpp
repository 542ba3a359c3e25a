#pragma once
// The texts of edition 1.1 where they are not those of edition 2.01: its
// screen template with the credits, its label rows 1, 2, 5 and 6, its
// messages and bottom-row questions, the unfinished statistics layer and
// the error report.  Code page 437, as in texts.hpp.
#include <array>
#include <string_view>

#include "calculator/texts.hpp"

namespace calculator::texts_11 {

// The template of texts.hpp with the title and the credits in the stack
// fields, where the first redraw of the stack overwrites them.
// " DEGREE │ Stakulus 1.1 │5│" ... "         F1 shows keys │1│"
inline constexpr std::array<std::string_view, 6> template_rows = {
    " DEGREE \xB3 Stakulus 1.1 \xB3" "5\xB3",
    "LAST:   \xB3RPN calculator\xB3" "4\xB3",
    "TOS:    \xB3  100 levels  \xB3" "3\xB3",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 10 registers \xB3" "2\xB3",
    "         F1 shows keys \xB3" "1\xB3",
    texts::template_rows[5],
};

// "!║     │     │     │     │ fix │dg/rd║&"
inline constexpr std::string_view label_row_1 =
    "!\xBA     \xB3     \xB3     \xB3     \xB3 fix \xB3" "dg/rd\xBA&";
// "   ß║ pi  │ +/- │ eex │ drop ║del/ins  "
inline constexpr std::string_view label_row_2 =
    "   \xE1\xBA pi  \xB3 +/- \xB3 eex \xB3 drop \xBA" "del/ins  ";
// "Q║ ΣX  │ ΣX^2│ φX  │ φX^2│ σX  │n/Σxy║Z"
inline constexpr std::string_view label_row_5 =
    "Q\xBA \xE4X  \xB3 \xE4X^2\xB3 \xEDX  \xB3 \xEDX^2\xB3 \xE5X  \xB3n/\xE4xy\xBAZ";
// "A║ sw X│ready│     │     │ab/ko│bst/v║H"
inline constexpr std::string_view label_row_6 =
    "A\xBA sw X\xB3ready\xB3     \xB3     \xB3" "ab/ko\xB3" "bst/v\xBAH";

inline constexpr std::string_view too_few_parameters = " to few parameters !";
inline constexpr std::string_view stack_overflow = " stack overflow !";
inline constexpr std::string_view stack_empty = " stack empty !";

inline constexpr std::string_view clear_stack_question = " clear stack ? (Y/n)";
inline constexpr std::string_view clear_registers_question = " clear register ? (Y/n)";
inline constexpr std::string_view leave_question = " leave programm ? (Y/n)";
inline constexpr std::string_view answer_yes = "Y";

// What the unfinished statistics layer prints at row 5, column 1.
inline constexpr std::string_view sum_x = "sumx";
inline constexpr std::string_view sum_y = "sumy";
inline constexpr std::string_view dummy = " dummy ";

// The error report: "err:", the number, "  line:", the line.
inline constexpr std::string_view error_prefix = "err:";
inline constexpr std::string_view error_line_prefix = "  line:";

static_assert(label_row_1.size() == 39 && label_row_2.size() == 39);
static_assert(label_row_5.size() == 39 && label_row_6.size() == 39);
static_assert(template_rows[0].size() == 26 && template_rows[1].size() == 26 && template_rows[2].size() == 26);
static_assert(template_rows[3].size() == 26 && template_rows[4].size() == 26);

}  // namespace calculator::texts_11
