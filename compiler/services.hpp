/*
 * Gives names to the one-byte numbers by which compiled programs ask the library for a service.
 * The numbers are a contract between the two sides: changing one here alone would make compiled
 * code call a different service. They lie between 0x00 and 0x9F, each used once.
 */
#pragma once
// The library's service numbers that compiled code calls (int 62h, then the number).
#include <cstdint>

namespace compiler::service {

// Several names, such as chdir, kill, mkdir, open and rmdir, are also functions of POSIX systems.
// The nested namespace keeps them apart, so write service::open rather than pulling the names in
// with a using directive.
constexpr std::uint8_t beep = 0x00, call_interrupt = 0x01, array_element = 0x02, chdir = 0x03, circle = 0x04;
constexpr std::uint8_t clear = 0x05, close_all = 0x06, close_channel = 0x07, cls = 0x08, string_compare = 0x09;
// Output services come in threes with neighboring numbers for screen, printer and file: here 0x0A,
// 0x0B, 0x0C, and likewise for newline, number, string and tab.
constexpr std::uint8_t print_comma = 0x0A, lprint_comma = 0x0B, print_file_comma = 0x0C, string_concat = 0x0D;
constexpr std::uint8_t print_newline = 0x0E, lprint_newline = 0x0F, print_file_newline = 0x10, locate = 0x11;
constexpr std::uint8_t set_cursor_visible = 0x12, set_date = 0x13, set_def_seg = 0x14, end_program = 0x15;
constexpr std::uint8_t raise_error = 0x16, run_program = 0x17, field_start = 0x18, field_item = 0x19;
constexpr std::uint8_t get_next_record = 0x1A, get_record = 0x1B, get_bytes = 0x1C, input_prompt = 0x1D, kill = 0x1E, line = 0x1F;
constexpr std::uint8_t line_input = 0x20, line_input_file = 0x21, push_string_var = 0x22, push_string_const = 0x24;
// Forms with and without an optional argument have separate numbers, as mid_assign and
// mid_assign_len show, so the number itself tells which arguments to expect.
constexpr std::uint8_t lset = 0x25, mid_assign = 0x26, mid_assign_len = 0x27, mkdir = 0x28, name_file = 0x29;
constexpr std::uint8_t on_error_goto = 0x2A, on_gosub = 0x2B, on_goto = 0x2C, open = 0x2D, out_port = 0x2E;
constexpr std::uint8_t input_number = 0x30, input_string = 0x31, input_file_number = 0x32, input_file_string = 0x33;
constexpr std::uint8_t poke = 0x34, print_number = 0x35, lprint_number = 0x36, print_file_number = 0x37;
constexpr std::uint8_t print_str = 0x38, lprint_str = 0x39, print_file_str = 0x3A, pset = 0x3B;
constexpr std::uint8_t put_next_record = 0x3C, put_record = 0x3D, put_bytes = 0x3E, randomize_seed = 0x3F;
constexpr std::uint8_t read_number = 0x40, read_string = 0x41, set_register = 0x42, reset_run_state = 0x43;
constexpr std::uint8_t resume = 0x44, free_string_var = 0x45, rmdir = 0x46, rset = 0x47, screen_mode = 0x48;
constexpr std::uint8_t seek = 0x49, assign_string = 0x4A, tab = 0x4B, lprint_tab = 0x4C, print_file_tab = 0x4D;
constexpr std::uint8_t set_time = 0x4E, sound_note = 0x4F, sound_string = 0x50, trace_line = 0x51, check_no_resume = 0x52;
constexpr std::uint8_t using_set_format = 0x54, using_number = 0x55, using_string = 0x56, fp_abs = 0x57;
constexpr std::uint8_t asc = 0x58, fp_atn = 0x59, fp_cos = 0x5A, csrlin = 0x5B, cvd = 0x5C, cvi = 0x5D, cvs = 0x5E;
constexpr std::uint8_t eof = 0x5F, fp_exp = 0x60, fre = 0x61, inp = 0x62, instat = 0x63, instr = 0x64, instr_from = 0x65;
constexpr std::uint8_t fp_int = 0x66, len = 0x67, loc = 0x68, lof = 0x69, fp_log = 0x6A, lpos = 0x6B, peek = 0x6C;
constexpr std::uint8_t point = 0x6D, pos = 0x6E, reg_value = 0x6F, rnd = 0x70, screen_char = 0x71, fp_sgn = 0x72;
constexpr std::uint8_t fp_sin = 0x73, fp_sqr = 0x74, fp_tan = 0x75, val = 0x76, bin_string = 0x77, chr = 0x78;
constexpr std::uint8_t command_str = 0x79, date_str = 0x7A, hex_string = 0x7B, inkey = 0x7C, input_chars = 0x7D;
constexpr std::uint8_t input_file_chars = 0x7E, lcase = 0x7F, left = 0x80, mid_from = 0x81, mid = 0x82;
constexpr std::uint8_t mkd_string = 0x83, mki_string = 0x84, mks_string = 0x85, oct_string = 0x86, right = 0x87;
constexpr std::uint8_t str_number = 0x88, str_number_digits = 0x89, string_chars = 0x8A, string_fill_str = 0x8B;
constexpr std::uint8_t time_str = 0x8C, ucase = 0x8D, push_int = 0x8E, push_long = 0x8F, push_single = 0x90;
constexpr std::uint8_t push_double = 0x91, pop_int = 0x92, pop_long = 0x93, store_single = 0x94, store_double = 0x95;
// The numbering has gaps: 0x23, 0x2F, 0x53, 0x96, 0x99 and 0x9C have no name here. Check the
// library's side before giving one of them to a new service.
constexpr std::uint8_t fp_add = 0x97, fp_sub = 0x98, fp_mul = 0x9A, fp_div = 0x9B, fp_neg = 0x9D;
constexpr std::uint8_t fp_compare = 0x9E, fp_power = 0x9F;

}  // namespace compiler::service
