#pragma once
// The calculator's own texts, byte for byte in code page 437: the screen
// template, the soft-key label rows, the messages, the dialog and menu texts,
// the pieces of the regression formula and the info text.  A comment shows a
// text as the screen draws it where escapes make it hard to read.
#include <array>
#include <string_view>

namespace calculator::texts {

using namespace std::string_view_literals;

// The screen template, rows 1 to 6 (rows 7 and 8 are label rows 3 and 4).
// " DEGREE │              │5│" ... "────────┘              │2│", "                       │1│"
inline constexpr std::array<std::string_view, 6> template_rows = {
    " DEGREE \xB3              \xB3" "5\xB3",
    "LAST:   \xB3              \xB3" "4\xB3",
    "TOS:    \xB3              \xB3" "3\xB3",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9              \xB3" "2\xB3",
    "                       \xB3" "1\xB3",
    // "═╦═════════════════════╧═╧═══════════╦══"
    "\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCF"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCB\xCD\xCD",
};

// The soft-key label rows 0..6; row 2 has a German and an English form.
// "Y║udrop│ swap│ rot │ over│ pick│cls/r║N"
inline constexpr std::string_view label_row_0 =
    "Y\xBAudrop\xB3 swap\xB3 rot \xB3 over\xB3 pick\xB3" "cls/r\xBAN";
// "!║ norm│ stat│ fix │dg/rd│     │     ║&"
inline constexpr std::string_view label_row_1 =
    "!\xBA norm\xB3 stat\xB3 fix \xB3" "dg/rd\xB3     \xB3     \xBA&";
// "  ?║ pi  ║ chs ║ eex ║ drop║del/ins   "
inline constexpr std::string_view label_row_2_german =
    "  ?\xBA pi  \xBA chs \xBA eex \xBA drop\xBA" "del/ins   ";
// "  [║ chs │ pi  ║ eex ║ drop║del/ins    "
inline constexpr std::string_view label_row_2_english =
    "  [\xBA chs \xB3 pi  \xBA eex \xBA drop\xBA" "del/ins    ";
// "Q║ SIN │ COS │ TAN │ LOG │ LN  │ X^2 ║Z"
inline constexpr std::string_view label_row_3 =
    "Q\xBA SIN \xB3 COS \xB3 TAN \xB3 LOG \xB3 LN  \xB3 X^2 \xBAZ";
// "A║!/ipl│ST/RC│HR/MS│ c%s │ R-P │1/y^x║H"
inline constexpr std::string_view label_row_4 =
    "A\xBA!/ipl\xB3ST/RC\xB3HR/MS\xB3 c%s \xB3 R-P \xB3" "1/y^x\xBAH";
// "Q║n≡/  │     │     │R≡/ ?│X≡/Y≡│ Σ+/*║Z"
inline constexpr std::string_view label_row_5 =
    "Q\xBAn\xF0/  \xB3     \xB3     \xB3R\xF0/ ?\xB3X\xF0/Y\xF0\xB3 \xE4+/*\xBAZ";
// "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H"
inline constexpr std::string_view label_row_6 =
    "A\xBAready\xB3ST/RC\xB3SD/RG\xB3" "BST/\xB0\xB3X'/Y'\xB3 \xE4-/*\xBAH";

// The bottom row while a regression fit is chosen, and its marker.
// "A║  x  │ 1/x │ lnx │  y  │ 1/y │ lny ║H"
inline constexpr std::string_view fit_choice_row =
    "A\xBA  x  \xB3 1/x \xB3 lnx \xB3  y  \xB3 1/y \xB3 lny \xBAH";
inline constexpr char fit_marker = '\x10';

// Messages, shown in a message box.
inline constexpr std::string_view too_few_parameters = " to few parameters ! ";
inline constexpr std::string_view stack_overflow = " stack overflow ! ";
inline constexpr std::string_view stack_empty = " stack empty ! ";
inline constexpr std::string_view key_not_defined = " key not defined !";
inline constexpr std::string_view wrong_parameter = " wrong parameter !";
inline constexpr std::string_view result_is_complex = " result is complex !";
inline constexpr std::string_view argument_range = " 1 >= argument >= -1 !";
inline constexpr std::string_view not_enough_data = "not enough data on stack !";
inline constexpr std::string_view save_not_implemented = "save not implented";
inline constexpr std::string_view error_prefix = " err:";

// Texts printed into the screen.
inline constexpr std::string_view degree = " DEGREE ";
inline constexpr std::string_view radian = " RADIAN ";
inline constexpr std::string_view ready = "ready";
inline constexpr std::string_view clearing = "clearing...";
inline constexpr std::string_view layer_normal_count_cover = "\xCD\xCD\xCD\xCD\xCD";  // "═════"
inline constexpr std::string_view new_parameter = "new parameter ? (y/n)";
inline constexpr std::string_view english_keyboard = "    --  English keyboard  --";
inline constexpr std::string_view german_keyboard = "    --  German keyboard  --";
inline constexpr std::string_view depth_format = "##";
// The data count of the statistics layer: "«", count, "»" in RG mode, "<", count, ">" in SD mode.
inline constexpr std::string_view count_open_rg = "\xAE";
inline constexpr std::string_view count_close_rg = "\xAF";
inline constexpr std::string_view count_open_sd = "<";
inline constexpr std::string_view count_close_sd = ">";

// Prompts of the plot window; INPUT adds "? ".
inline constexpr std::string_view prompt_x_min = "x-min ( >=0 )";
inline constexpr std::string_view prompt_x_max = "x-max        ";
inline constexpr std::string_view prompt_y_min = "y-min ( >=0 )";
inline constexpr std::string_view prompt_y_max = "y-max        ";

// Dialog texts: items separated by one 00h, the first item is the title.
inline constexpr std::string_view clear_stack_menu = "Clear Stack ?\0Yes"sv;
inline constexpr std::string_view clear_registers_menu = "Clear Reg. ?\0Yes"sv;
inline constexpr std::string_view clear_data_menu = "Clear Data ?\0Yes"sv;
inline constexpr std::string_view quit_menu = "Stakulus\0Save status\0Quit"sv;

// The register window labels, one character per screen row 1..5.
inline constexpr std::string_view labels_normal = "\xB3\xB3\xB3\xB3\xB3";  // "│││││"
inline constexpr std::string_view labels_x = "x2\xED\xE5S";               // "x2φσS"
inline constexpr std::string_view labels_y = "y2\xED\xE5S";               // "y2φσS"
inline constexpr std::string_view labels_regression = "*yabr";

// Pieces of the regression formula: "=" + piece[fit_y + 3] + piece[0] + piece[fit_x].
inline constexpr std::array<std::string_view, 7> formula_parts = {
    "a+b", "*x)", "/x)", "*ln(x))", "(", "1/(", "e^(",
};

// The info screen: its lines, separated by 00h.  Lines 3 to 5 make way for
// the keyboard notice after the first key, so they stay within 31 columns.
inline constexpr std::string_view info_text =
    "      Stakulus   edition 2.01\0"
    "  RPN calculator with 99 levels\0"
    "digits and Enter enter numbers\0"
    "F1 shows the keys, Esc the menu\0"
    "\" statistics layer, ! normal\0"
    "      press a key to go on"sv;

static_assert(label_row_0.size() == 39 && label_row_1.size() == 39 && label_row_2_english.size() == 39);
static_assert(label_row_2_german.size() == 38);
static_assert(label_row_3.size() == 39 && label_row_4.size() == 39 && label_row_5.size() == 39);
static_assert(label_row_6.size() == 39 && fit_choice_row.size() == 39);
static_assert(template_rows[0].size() == 26 && template_rows[3].size() == 26 && template_rows[4].size() == 26);
static_assert(template_rows[5].size() == 40);

}  // namespace calculator::texts
