#pragma once
// The statement lines of the calculator's source that keeps line numbers
// (edition 1.1), in source order.  Each routine is one line, its statements
// joined by colons, and so is each rule of the key loop; line k of this list
// has the number 10 × k, as the compiled program stores it into
// `line_number` when the line starts.  A line that calls a subroutine leaves
// the number of the subroutine's last line behind, as compiled code does.
// The numbers are part of what the user sees in an error report: a new line
// goes at the end of the list, so that no other line changes its number.
#include <cstdint>

namespace calculator {

enum class SourceLine : std::uint16_t {
    // Start-up.
    start_up = 1,
    start_texts,
    start_label_rows,
    read_min_depths,
    start_error_handler,
    // The key loop and its rules.
    main_loop,
    rule_digit,
    rule_backspace,
    rule_extended_key,
    rule_escape,
    rule_enter,
    rule_direct_key,
    rule_layered_key,
    rule_undefined_key,
    key_wait,
    key_read,
    finish_entry,
    close_entry,
    echo_key,
    // Dialogs on the bottom row.
    bottom_message,
    bottom_question,
    label_rows_help,
    ask_quit,
    // The screen.
    draw_template,
    redraw_stack,
    redraw_registers,
    restore_bottom_row,
    // The stack and the direct commands.
    stack_lift,
    drop,
    dup,
    undrop,
    swap,
    rot,
    over,
    pick,
    clear_stack,
    clear_registers,
    pi,
    chs,
    eex,
    fix,
    angle_mode,
    layer_normal,
    layer_stat,
    store,
    recall,
    // The commands of layer 0.
    add,
    sub,
    mul,
    div,
    power,
    sin,
    cos,
    tan,
    arcsine,
    asin,
    acos,
    atan,
    log10,
    exp10,
    ln,
    exp,
    square,
    sqrt,
    factorial,
    interpolate,
    to_hours,
    to_hms,
    percent_change,
    percent_split,
    rect_to_polar,
    polar_to_rect,
    reciprocal,
    undefined,
    // The unfinished statistics layer.
    sum_x,
    sum_y,
    collect_pairs,
    dummy,
    // The general error handler.
    error_report,
};

constexpr std::uint16_t line_number_of(SourceLine line) { return std::uint16_t(10 * std::uint16_t(line)); }

static_assert(line_number_of(SourceLine::start_up) == 10);

}  // namespace calculator
