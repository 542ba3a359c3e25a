// Services 43h reset_run_state and 05h clear: the run state of a freshly
// started program, with an empty machine stack below the marker word.
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/program_lifecycle.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel_list.hpp"

namespace runtime {

namespace {
constexpr std::uint16_t stack_marker = 0xCDEF;

// The end is exclusive and an odd last byte stays: 100h to 105h clears two words, not 104h. An
// empty or reversed range clears nothing.
void zero_words(Runtime& runtime, std::uint16_t from, std::uint16_t to) {
    const std::uint16_t words = to > from ? std::uint16_t((to - from) / 2) : 0;
    for (std::uint16_t k = 0; k < words; ++k) runtime.set_word(std::uint16_t(from + 2 * k), 0);
}
}  // namespace

void reset_run_state(Runtime& runtime) {
    namespace wa = work_area;
    namespace hdr = program_header;
    auto& memory = runtime.memory();
    close_all_channels(runtime);

    const std::uint16_t header_seg = runtime.word(wa::code_base_seg);
    const std::uint16_t header = runtime.word(wa::header_ptr);
    const auto header_word = [&](std::uint16_t k) { return memory.read16(header_seg, std::uint16_t(header + k)); };
    // Two ranges, so that the data image lying between them keeps its contents.
    zero_words(runtime, header_word(hdr::variables_start), header_word(hdr::data_image_start));
    zero_words(runtime, header_word(hdr::data_image_end), header_word(hdr::stack_bottom));

    reset_string_space(runtime);
    runtime.set_byte(wa::fp_status, 0);
    // Zero means no handler to raise_routine, so an error after this ends the program until a new
    // handler is set.
    runtime.set_word(wa::on_error_ip, 0);
    runtime.set_word(wa::err_code, 0);
    runtime.set_word(wa::in_error_handler, 0);
    runtime.set_word(wa::string_sp, runtime.word(wa::string_stack_base));

    // Every GOSUB return address and every other word on the stack goes.
    auto& machine = runtime.machine();
    // The caller's frame must be held in locals before SP moves. Pushed again in reverse order
    // below the marker, it lets the normal IRET return to the caller: with stack_top T the marker
    // is at T-2, IP at T-8, and SP ends at T-2.
    const std::uint16_t ip = machine.pop16();
    const std::uint16_t cs = machine.pop16();
    const std::uint16_t flags = machine.pop16();
    runtime.regs().sp = runtime.word(wa::stack_top);
    machine.push16(stack_marker);
    machine.push16(flags);
    machine.push16(cs);
    machine.push16(ip);
}

void clear(Runtime& runtime) {
    // reset_run_state leaves def_seg alone, so it is set here.
    runtime.set_word(work_area::def_seg, runtime.data_seg());
    reset_run_state(runtime);
}

}  // namespace runtime
