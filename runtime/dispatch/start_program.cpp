// Service 2Fh, start_program: the program header behind the service byte
// becomes the program's memory, data segment, stack, string space and work
// area; the service returns on the new stack to the first compiled
// instruction behind the header.
#include "runtime/dispatch/lifecycle_services.hpp"

#include <array>

#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/program_lifecycle.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace hdr = program_header;
namespace wa = work_area;

constexpr std::uint16_t psp_spare_offset = 0x005C;  // the unused FCB area of the PSP

struct Header {
    std::array<std::uint16_t, hdr::size / 2> words{};
    std::uint16_t operator[](std::uint16_t offset) const { return words[offset / 2]; }
};

// Header words that contradict each other could make the copies below reach
// beyond the program's memory; such a program is refused like one too big.
bool consistent(const Header& h) {
    return h[hdr::variables_start] <= h[hdr::data_image_start] &&
           h[hdr::data_image_start] <= h[hdr::data_image_end] && h[hdr::data_image_end] <= h[hdr::stack_bottom] &&
           h[hdr::stack_bottom] <= h[hdr::stack_top] && h[hdr::variables_start] >= wa::size &&
           h[hdr::stack_top] % 16 == 0 && h[hdr::stack_top] <= 0xFF00;
}

void print_dollar_text(Runtime& runtime, std::uint16_t segment, std::uint16_t offset) {
    auto& r = runtime.regs();
    const std::uint16_t ds = r.ds;
    r.ds = segment;
    r.dx = offset;
    r.ax = 0x0900;
    runtime.machine().call_interrupt(0x21);
    r.ds = ds;
}
}  // namespace

void start_program(Runtime& runtime) {
    auto& machine = runtime.machine();
    auto& memory = runtime.memory();
    auto& r = runtime.regs();

    // 1. The caller's return address is the header; the saved FLAGS are dropped.
    std::uint16_t header_offset = machine.pop16();
    const std::uint16_t code_seg = machine.pop16();
    machine.pop16();
    const std::uint16_t card_mapping = r.dx;
    const std::uint16_t psp = r.ds;

    // 2./3. Base segment, memory end, data segment.
    std::uint16_t base, memory_end, data_seg, chain_seg, block_to_shrink;
    if (code_seg == psp) {
        base = code_seg;
        r.es = base;
        r.bx = 0xFFFF;
        r.ax = 0x4A00;
        machine.call_interrupt(0x21);
        memory_end = std::uint16_t(base + r.bx);
        block_to_shrink = base;
        chain_seg = std::uint16_t(base + 0x10);
        data_seg = 0;  // from the header, below
    } else {
        base = std::uint16_t(code_seg - 0x10);
        header_offset = std::uint16_t(header_offset + 0x100);
        r.es = psp;
        r.bx = 0x10;
        r.ax = 0x4A00;
        machine.call_interrupt(0x21);
        r.bx = 0xFFFF;
        r.ax = 0x4800;
        machine.call_interrupt(0x21);
        r.ax = 0x4800;
        machine.call_interrupt(0x21);
        data_seg = r.ax;
        memory_end = std::uint16_t(data_seg + r.bx);
        chain_seg = data_seg;
        block_to_shrink = data_seg;
    }
    Header h;
    for (std::uint16_t k = 0; k < h.words.size(); ++k)
        h.words[k] = memory.read16(base, std::uint16_t(header_offset + 2 * k));
    if (code_seg == psp) data_seg = std::uint16_t(base + h[hdr::data_image_paragraph]);

    // 5. (checked before anything is stored) The data segment up to the stack top plus 128 bytes must fit.
    // The normal start finds D inside the program's own block; the other start allocated D, which may
    // lie below the code (a program run in place from the card).
    const bool data_seg_inside = data_seg < memory_end && (code_seg != psp || data_seg >= base);
    const bool fits = data_seg_inside && (std::uint32_t(h[hdr::stack_top]) + 0x80) / 16 <=
                                             std::uint32_t(memory_end - data_seg);
    if (!fits || !consistent(h)) {
        // The message text lives in the library; the stub goes where the program owns memory.
        print_dollar_text(runtime, runtime.library_seg(), library_layout::too_big_message);
        if (data_seg_inside) {
            memory.write16(data_seg, wa::card_mapping, card_mapping);
            leave_through_exit_stub(runtime, data_seg, wa::blank_run, card_mapping);
        } else {
            leave_through_exit_stub(runtime, psp, psp_spare_offset, card_mapping);
        }
        return;
    }

    // 4. Pointers that program end and chaining need.
    memory.write16(data_seg, wa::chain_seg, chain_seg);
    memory.write16(data_seg, wa::program_block_seg, block_to_shrink);
    memory.write16(data_seg, wa::card_mapping, card_mapping);

    // 6. The new stack, cleared.
    r.set_flag(platform::flag::interrupt, false);
    r.ss = data_seg;
    r.sp = h[hdr::stack_top];
    memory.fill(data_seg, h[hdr::stack_bottom], std::size_t(h[hdr::stack_top] - h[hdr::stack_bottom]), 0);
    r.set_flag(platform::flag::interrupt, true);
    r.ds = data_seg;

    // 7. The return address: the first compiled instruction.
    machine.push16(base);
    machine.push16(std::uint16_t(header_offset + hdr::size));

    // 8. Work-area pointers.
    runtime.set_word(wa::code_base_seg, base);
    runtime.set_word(wa::header_ptr, header_offset);
    runtime.set_word(wa::stack_limit, std::uint16_t(h[hdr::stack_bottom] + 0x100));
    runtime.set_word(wa::data_table_offset, h[hdr::data_table]);
    runtime.set_word(wa::constant_area_offset, h[hdr::constant_area]);
    runtime.set_word(wa::stack_top, h[hdr::stack_top]);
    runtime.set_word(wa::string_stack_base, wa::string_sp);
    runtime.set_word(wa::memory_end_seg, memory_end);
    runtime.set_word(wa::psp_seg, psp);

    // 9. The string space directly above the stack, at most 64 KB.
    namespace ss = string_space_header;
    const std::uint16_t string_seg = std::uint16_t(data_seg + h[hdr::stack_top] / 16);
    const std::uint16_t string_end =
        std::uint16_t(std::min<std::uint32_t>(std::uint32_t(string_seg) + 0x1000, memory_end));
    const std::uint16_t space_size = std::uint16_t((string_end - string_seg) * 16);  // 64 KB reads as 0
    runtime.set_word(wa::string_end_seg, string_end);
    runtime.set_word(wa::string_seg, string_seg);
    runtime.set_word(wa::string_space_size, space_size);
    memory.write16(string_seg, ss::free_at_top, std::uint16_t(space_size - ss::size));
    memory.write16(string_seg, ss::first_free_offset, ss::size);
    memory.write16(string_seg, ss::data_seg, data_seg);
    memory.write16(string_seg, ss::channel_list, 0);
    memory.write16(string_seg, ss::sentinel, 0x8000);
    memory.write16(string_seg, ss::sentinel_tail, 0x8000);

    // 10. The data image, copied from its last byte downwards.
    const std::uint32_t source = platform::linear(base, 0) + std::uint32_t(h[hdr::data_image_paragraph]) * 16;
    const std::uint16_t length = std::uint16_t(h[hdr::data_image_end] - h[hdr::data_image_start]);
    for (std::uint32_t i = length; i-- > 0;)
        memory.write8(data_seg, std::uint16_t(h[hdr::data_image_start] + i), memory.read8(source + i));

    // 11. The work area's fill pattern.
    memory.fill(data_seg, 0, wa::blanks_end, 0x20);
    memory.fill(data_seg, wa::blanks_end, wa::zeros_end - wa::blanks_end, 0x00);
    memory.fill(data_seg, wa::zeros_end, wa::ones_end - wa::zeros_end, 0xFF);
    runtime.set_byte(wa::screen_cols, 40);
    runtime.set_byte(wa::screen_rows, 8);

    // 12. The library's handlers in, the previous vectors kept.
    for (std::uint16_t k = 0; k < wa::saved_vector_count; ++k) {
        const std::uint16_t from = std::uint16_t(library_layout::vector_table + 3 * k);
        const std::uint16_t to = std::uint16_t(wa::saved_vectors + k * wa::saved_vector_entry_size);
        runtime.set_byte(to, memory.read8(runtime.library_seg(), from));
        runtime.set_word(std::uint16_t(to + 1), memory.read16(runtime.library_seg(), std::uint16_t(from + 1)));
        runtime.set_word(std::uint16_t(to + 3), runtime.library_seg());
    }
    exchange_saved_vectors(runtime);

    // 13. Display mode, and the cursor state to give back at the end.
    r.ax = 0x0E01;
    r.set_dl(1);
    machine.call_interrupt(0x61);
    r.ax = 0x0F01;
    r.set_bl(0);
    machine.call_interrupt(0x61);
    runtime.set_byte(wa::cursor_shape_saved, r.bl());

    // 14. Far return to the first compiled instruction.
    r.ds = data_seg;
    machine.far_return(0);
    runtime.continue_at({r.ip, r.cs});
}

}  // namespace runtime
