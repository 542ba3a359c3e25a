// Service 17h run_program: the program ends and the one named on the string
// stack starts in its place, through the chain starter on interrupt 63h.
#include <algorithm>
#include <vector>

#include "platform/dos/dos.hpp"
#include "runtime/dispatch/chain_starter.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/program_lifecycle.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace cs = chain_starter;
namespace wa = work_area;

constexpr std::uint16_t name_limit = 255;

bool chain_starter_at(const platform::Memory& memory, platform::FarPtr target) {
    for (std::uint16_t k = 0; k < 3; ++k) {
        if (memory.read16(target.segment, std::uint16_t(target.offset + cs::signature + 2 * k)) !=
            cs::signature_words[k])
            return false;
    }
    return true;
}

// A name whose extension (behind its last period) begins with RUN is started with EXEC 80h.
bool ends_in_run(const platform::Memory& memory, std::uint16_t h) {
    std::vector<std::uint8_t> name(cs::name_size);
    memory.read_block(h, cs::name, name);
    name.erase(std::find(name.begin(), name.end(), 0), name.end());
    const auto period = std::find(name.rbegin(), name.rend(), '.');
    if (period == name.rend()) return false;
    const std::size_t behind = std::size_t(name.rend() - period);
    return name.size() >= behind + 3 && name[behind] == 'R' && name[behind + 1] == 'U' && name[behind + 2] == 'N';
}
}  // namespace

void run_program(Runtime& runtime) {
    auto& machine = runtime.machine();
    auto& memory = runtime.memory();

    // 1. The name, upper-cased, as ASCIIZ in line_buffer.
    std::vector<std::uint8_t> name = pop_string(runtime);
    if (name.size() > name_limit) name.resize(name_limit);
    for (std::uint8_t& c : name)
        if (c >= 'a' && c <= 'z') c = std::uint8_t(c - 0x20);
    name.push_back(0);
    memory.write_block(runtime.data_seg(), wa::line_buffer, name);
    runtime.set_word(wa::line_length, std::uint16_t(name.size() - 1));

    // 2. and 3. The program ends; later programs must not find a library that is about to be unmapped.
    shut_down(runtime);
    if (runtime.library_seg() >= platform::layout::card_window_seg) {
        platform::FarPtr entry = machine.vector(0x62);
        entry.segment = 0;
        machine.set_vector(0x62, entry);
    }

    // 4. The chain starter of an earlier program, or a new one.
    const platform::FarPtr vector_63 = machine.vector(0x63);
    std::uint16_t h = vector_63.segment;
    if (chain_starter_at(memory, vector_63)) {
        memory.write16(h, cs::first_run, 0);
    } else {
        h = runtime.word(wa::chain_seg);
        std::vector<std::uint8_t> code(library_layout::chain_starter_template_size);
        memory.read_block(runtime.library_seg(), library_layout::chain_starter_template, code);
        memory.write_block(h, 0, code);
        memory.write_far(h, cs::saved_vector_63, vector_63);
        machine.set_vector(0x63, {0, h});
        memory.write16(h, cs::first_run, 0xFFFF);
    }

    // 5. and 6. What to start, and how.
    std::vector<std::uint8_t> chained_name(cs::name_size);
    memory.read_block(runtime.data_seg(), wa::line_buffer, chained_name);
    memory.write_block(h, cs::name, chained_name);
    memory.fill(h, cs::exec_function, cs::parameter_block + 6 - cs::exec_function, 0x00);
    memory.fill(h, std::uint16_t(cs::parameter_block + 6), 8, 0xFF);
    memory.write_far(h, cs::parameter_block_tail, {cs::command_tail, h});
    memory.write16(h, cs::card_mapping, runtime.word(wa::card_mapping));
    memory.write16(h, cs::stack_top, runtime.word(wa::program_block_seg));
    if (ends_in_run(memory, h)) memory.write8(h, cs::exec_function, 0x80);

    // 7. A new chain starter runs at once; a reused one is where DOS returns when this program ends.
    if (memory.read16(h, cs::first_run) == 0xFFFF) {
        machine.interrupt(0x63);
        runtime.continue_at({runtime.regs().ip, runtime.regs().cs});
        return;
    }
    memory.write_far(runtime.word(wa::psp_seg), platform::psp::terminate_address, {0, h});
    runtime.regs().ax = 0x4C00;
    machine.call_interrupt(0x21);
}

}  // namespace runtime
