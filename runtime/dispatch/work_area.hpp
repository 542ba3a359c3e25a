#pragma once
// The work area: the first 03D0h bytes of the running program's data
// segment.  Library and compiled code meet at these fixed offsets, so they
// are one table used everywhere, like the fields of a file format.
#include <cstdint>

namespace runtime::work_area {

constexpr std::uint16_t blank_run = 0x0000;  // 16 blanks; the exit stub at program end
constexpr std::uint16_t blank_run_size = 16;
constexpr std::uint16_t saved_sp = 0x0010;
constexpr std::uint16_t line_number = 0x0024;
constexpr std::uint16_t error_line = 0x0026;
constexpr std::uint16_t error_number = 0x002A;
constexpr std::uint16_t data_index = 0x002C;
constexpr std::uint16_t register_block = 0x002E;  // FLAGS, AX, BX, CX, DX, SI, DI, BP, DS, ES
constexpr std::uint16_t register_block_words = 10;
constexpr std::uint16_t using_start = 0x0046;
constexpr std::uint16_t using_pos = 0x0048;
constexpr std::uint16_t using_end = 0x004A;
constexpr std::uint16_t field_state = 0x004C;  // channel, record length, buffer offset, position
constexpr std::uint16_t field_state_size = 8;
constexpr std::uint16_t screen_cols = 0x0056;
constexpr std::uint16_t screen_rows = 0x0057;
constexpr std::uint16_t screen_state = 0x0058;  // graphics flag, cursor position, cursor shape
constexpr std::uint16_t graphics_mode = 0x0058;
constexpr std::uint16_t gfx_cursor = 0x005A;
constexpr std::uint16_t cursor_shape = 0x005C;
constexpr std::uint16_t cursor_shape_saved = 0x005D;
constexpr std::uint16_t printer_column = 0x005E;
constexpr std::uint16_t serial_state = 0x0060;
constexpr std::uint16_t serial_state_size = 38;
constexpr std::uint16_t com_open = 0x006E;
constexpr std::uint16_t err_code = 0x0086;
constexpr std::uint16_t in_error_handler = 0x0088;
constexpr std::uint16_t on_error_ip = 0x008A;
constexpr std::uint16_t on_error_cs = 0x008C;
constexpr std::uint16_t crit_error = 0x008E;
constexpr std::uint16_t fp_status = 0x009C;
constexpr std::uint16_t random_seed = 0x00A0;
constexpr std::uint16_t random_seed_size = 8;
constexpr std::uint16_t def_seg = 0x00AA;
constexpr std::uint16_t scratch = 0x00AC;
constexpr std::uint16_t scratch_size = 32;
constexpr std::uint16_t current_channel = 0x00CC;
constexpr std::uint16_t shape_x1 = 0x00E0;
constexpr std::uint16_t shape_y1 = 0x00E2;
constexpr std::uint16_t shape_x2 = 0x00E4;
constexpr std::uint16_t shape_y2 = 0x00E6;
constexpr std::uint16_t line_length = 0x00E8;
constexpr std::uint16_t line_ptr = 0x00EA;
constexpr std::uint16_t line_buffer = 0x00EC;
constexpr std::uint16_t line_buffer_size = 256;
constexpr std::uint16_t search_record = 0x01F2;
constexpr std::uint16_t search_record_size = 43;
constexpr std::uint16_t instr_base = 0x0224;
constexpr std::uint16_t saved_vectors = 0x0226;
constexpr std::uint16_t saved_vector_entry_size = 5;  // number, offset, segment
constexpr std::uint16_t saved_vector_count = 4;
constexpr std::uint16_t popped_real = 0x0248;
constexpr std::uint16_t real_stack = 0x0250;
constexpr std::uint16_t fac = 0x0250;
constexpr std::uint16_t arg = 0x0258;
constexpr std::uint16_t real_stack_slots = 9;
constexpr std::uint16_t string_stack_bottom = 0x0298;  // 32 descriptors growing down from 0318h
constexpr std::uint16_t string_sp = 0x0318;
constexpr std::uint16_t number_formatting = 0x031C;
constexpr std::uint16_t string_seg = 0x0320;
constexpr std::uint16_t string_space_size = 0x0322;
constexpr std::uint16_t string_end_seg = 0x0324;
constexpr std::uint16_t memory_end_seg = 0x0326;
constexpr std::uint16_t psp_seg = 0x0328;
constexpr std::uint16_t program_block_seg = 0x032A;
constexpr std::uint16_t chain_seg = 0x032C;
constexpr std::uint16_t header_ptr = 0x032E;  // offset; its segment is code_base_seg
constexpr std::uint16_t code_base_seg = 0x0330;
constexpr std::uint16_t card_mapping = 0x0332;
constexpr std::uint16_t data_table_offset = 0x0334;
constexpr std::uint16_t constant_area_offset = 0x0336;
constexpr std::uint16_t stack_top = 0x0338;
constexpr std::uint16_t string_stack_base = 0x033C;
constexpr std::uint16_t stack_limit = 0x033E;
constexpr std::uint16_t channel_io_state = 0x0341;
constexpr std::uint16_t channel_io_state_size = 15;
constexpr std::uint16_t shape_colour = 0x0350;

constexpr std::uint16_t size = 0x03D0;  // the end of the work area in both calculator editions

// What start-up leaves in the first 146h bytes.
constexpr std::uint16_t blanks_end = 0x0010;
constexpr std::uint16_t zeros_end = 0x009E;
constexpr std::uint16_t ones_end = 0x0146;

// Channels, files and the serial line.
constexpr std::uint16_t field_channel = 0x004C;  // the FIELD statement being executed
constexpr std::uint16_t field_length = 0x004E;
constexpr std::uint16_t field_buffer = 0x0050;
constexpr std::uint16_t field_offset = 0x0052;
constexpr std::uint16_t com_error = 0x0060;
constexpr std::uint16_t com_port = 0x0062;
constexpr std::uint16_t com_buffer = 0x0064;  // far address: offset, segment
constexpr std::uint16_t com_head = 0x0068;
constexpr std::uint16_t com_count = 0x006A;
constexpr std::uint16_t com_size = 0x006C;
constexpr std::uint16_t com_divisor = 0x0070;
constexpr std::uint16_t com_lcr = 0x0072;
constexpr std::uint16_t com_data_mask = 0x0074;
constexpr std::uint16_t com_msr_mask = 0x0076;
constexpr std::uint16_t com_mcr = 0x0078;
constexpr std::uint16_t com_wait = 0x007A;
constexpr std::uint16_t com_cs_timeout = 0x007C;
constexpr std::uint16_t com_ds_timeout = 0x007E;
constexpr std::uint16_t com_cd_timeout = 0x0080;
constexpr std::uint16_t com_lf = 0x0082;
constexpr std::uint16_t com_pe = 0x0084;
constexpr std::uint16_t kill_transfer_area = 0x016C;  // the second half of line_buffer; NAME's second name
constexpr std::uint16_t name_probe_area = search_record;
constexpr std::uint16_t com_irq_stub = channel_io_state;  // far jump to the receive handler
constexpr std::uint16_t write_retry_area = 0x0346;  // count, address, 2-byte buffer, file position

}  // namespace runtime::work_area

namespace runtime::program_header {
// Words of the 34-byte header behind `int 62h` + 2Fh, relative to its first byte.
constexpr std::uint16_t size = 0x22;
constexpr std::uint16_t serial_buffer_size = 0x0C;
constexpr std::uint16_t first_instruction = 0x0E;
constexpr std::uint16_t data_table = 0x10;
constexpr std::uint16_t constant_area = 0x12;
constexpr std::uint16_t data_image_paragraph = 0x14;
constexpr std::uint16_t variables_start = 0x16;
constexpr std::uint16_t data_image_start = 0x18;
constexpr std::uint16_t scalar_constants = 0x1A;
constexpr std::uint16_t data_image_end = 0x1C;
constexpr std::uint16_t stack_bottom = 0x1E;
constexpr std::uint16_t stack_top = 0x20;
}  // namespace runtime::program_header

namespace runtime::string_space_header {
constexpr std::uint16_t free_at_top = 0x00;
constexpr std::uint16_t first_free_offset = 0x02;
constexpr std::uint16_t data_seg = 0x04;
constexpr std::uint16_t channel_list = 0x06;
constexpr std::uint16_t sentinel = 0x08;  // the free list's sentinel block: tag word, next, previous
constexpr std::uint16_t free_next = 0x0A;
constexpr std::uint16_t free_prev = 0x0C;
constexpr std::uint16_t sentinel_tail = 0x0E;
constexpr std::uint16_t size = 0x10;
}  // namespace runtime::string_space_header
