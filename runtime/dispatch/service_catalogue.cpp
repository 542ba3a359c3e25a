// The service catalogue: number and name of every service.
#include "runtime/dispatch/service.hpp"

namespace runtime {

namespace {
constexpr const char* service_names[service_count] = {
    "beep", "call_interrupt", "array_element", "chdir",  // 00h
    "circle", "clear", "close_all", "close_channel",  // 04h
    "cls", "string_compare", "print_comma", "lprint_comma",  // 08h
    "print_file_comma", "string_concat", "print_newline", "lprint_newline",  // 0Ch
    "print_file_newline", "locate", "set_cursor_visible", "set_date",  // 10h
    "set_def_seg", "end_program", "raise_error", "run_program",  // 14h
    "field_start", "field_item", "get_next_record", "get_record",  // 18h
    "get_bytes", "input_prompt", "kill", "line",  // 1Ch
    "line_input", "line_input_file", "push_string_var", "push_scratch_string",  // 20h
    "push_string_const", "lset", "mid_assign", "mid_assign_len",  // 24h
    "mkdir", "name_file", "on_error_goto", "on_gosub",  // 28h
    "on_goto", "open", "out_port", "start_program",  // 2Ch
    "input_number", "input_string", "input_file_number", "input_file_string",  // 30h
    "poke", "print_number", "lprint_number", "print_file_number",  // 34h
    "print_str", "lprint_str", "print_file_str", "pset",  // 38h
    "put_next_record", "put_record", "put_bytes", "randomize_seed",  // 3Ch
    "read_number", "read_string", "set_register", "reset_run_state",  // 40h
    "resume", "free_string_var", "rmdir", "rset",  // 44h
    "screen_mode", "seek", "assign_string", "tab",  // 48h
    "lprint_tab", "print_file_tab", "set_time", "sound_note",  // 4Ch
    "sound_string", "trace_line", "check_no_resume", "release_memory",  // 50h
    "using_set_format", "using_number", "using_string", "fp_abs",  // 54h
    "asc", "fp_atn", "fp_cos", "csrlin",  // 58h
    "cvd", "cvi", "cvs", "eof",  // 5Ch
    "fp_exp", "fre", "inp", "instat",  // 60h
    "instr", "instr_from", "fp_int", "len",  // 64h
    "loc", "lof", "fp_log", "lpos",  // 68h
    "peek", "point", "pos", "reg_value",  // 6Ch
    "rnd", "screen_char", "fp_sgn", "fp_sin",  // 70h
    "fp_sqr", "fp_tan", "val", "bin_string",  // 74h
    "chr", "command_str", "date_str", "hex_string",  // 78h
    "inkey", "input_chars", "input_file_chars", "lcase",  // 7Ch
    "left", "mid_from", "mid", "mkd_string",  // 80h
    "mki_string", "mks_string", "oct_string", "right",  // 84h
    "str_number", "str_number_digits", "string_chars", "string_fill_str",  // 88h
    "time_str", "ucase", "push_int", "push_long",  // 8Ch
    "push_single", "push_double", "pop_int", "pop_long",  // 90h
    "store_single", "store_double", "fp_swap", "fp_add",  // 94h
    "fp_sub", "fp_sub_rev", "fp_mul", "fp_div",  // 98h
    "fp_div_rev", "fp_neg", "fp_compare", "fp_power",  // 9Ch
};
}  // namespace

const char* service_name(std::uint8_t number) {
    return number < service_count ? service_names[number] : "(no such service)";
}

}  // namespace runtime
