#include "runtime/dispatch/program_lifecycle.hpp"

#include <vector>

#include "runtime/console/screen_mode.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel_list.hpp"

namespace runtime {

void exchange_saved_vectors(Runtime& runtime) {
    auto& machine = runtime.machine();
    for (std::uint16_t k = 0; k < work_area::saved_vector_count; ++k) {
        const std::uint16_t entry = std::uint16_t(work_area::saved_vectors + k * work_area::saved_vector_entry_size);
        const std::uint8_t number = runtime.byte(entry);
        const platform::FarPtr kept{runtime.word(std::uint16_t(entry + 1)), runtime.word(std::uint16_t(entry + 3))};
        // each exchange with interrupts off, so no interrupt sees half a vector
        const bool interrupts = runtime.regs().test(platform::flag::interrupt);
        runtime.regs().set_flag(platform::flag::interrupt, false);
        const platform::FarPtr installed = machine.vector(number);
        machine.set_vector(number, kept);
        runtime.regs().set_flag(platform::flag::interrupt, interrupts);
        runtime.set_word(std::uint16_t(entry + 1), installed.offset);
        runtime.set_word(std::uint16_t(entry + 3), installed.segment);
    }
}

void shut_down(Runtime& runtime) {
    close_all_channels(runtime);
    exchange_saved_vectors(runtime);
    select_screen_mode(runtime, 0);
    auto& r = runtime.regs();
    r.ax = 0x0F01;
    r.set_bl(runtime.byte(work_area::cursor_shape_saved));
    runtime.machine().call_interrupt(0x61);
}

void leave_through_exit_stub(Runtime& runtime, std::uint16_t stub_seg, std::uint16_t stub_offset,
                             std::uint16_t card_mapping) {
    std::vector<std::uint8_t> stub;
    if (card_mapping != 0xFFFF) stub = {0xCD, 0x61};  // int 61h
    stub.insert(stub.end(), {0xB8, 0x00, 0x4C, 0xCD, 0x21});  // mov ax,4C00h; int 21h
    runtime.memory().write_block(stub_seg, stub_offset, stub);
    auto& r = runtime.regs();
    r.ax = 0x2401;
    r.bx = 0;
    r.dx = card_mapping;
    // The stub runs from the data segment: the library may vanish with the card mapping.
    runtime.continue_at({stub_offset, stub_seg});
}

void reset_string_space(Runtime& runtime) {
    namespace h = string_space_header;
    auto& memory = runtime.memory();
    const std::uint16_t s = runtime.word(work_area::string_seg);
    memory.write16(s, h::free_next, h::sentinel);
    memory.write16(s, h::free_prev, h::sentinel);
    memory.write16(s, h::free_at_top, std::uint16_t(runtime.word(work_area::string_space_size) - h::size));
    memory.write16(s, h::first_free_offset, h::size);
    // The PRINT USING format copy was a body too: a later format must not release its old place.
    runtime.set_word(work_area::using_start, 0);
}

}  // namespace runtime
