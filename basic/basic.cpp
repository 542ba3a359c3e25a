#include "basic/basic.hpp"

#include <algorithm>
#include <cstdio>

#include "basic/program_definition.hpp"
#include "platform/rom_entries.hpp"

namespace basic {

Basic::Basic(platform::Machine& machine) : machine_(machine), code_seg_(machine.regs().cs) {}

void Basic::call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    std::uint8_t code[code_layout::call_window_bytes];
    if (inline_operands.size() + 3 + platform::host_escape_size > sizeof code)
        throw platform::MachineFault("inline operands do not fit the call window");
    code[0] = 0xCD;
    code[1] = 0x62;
    code[2] = service;
    std::copy(inline_operands.begin(), inline_operands.end(), code + 3);
    const auto& r = machine_.regs();
    const std::uint16_t bp = r.bp, ds = r.ds, ss = r.ss;
    run_in_window(std::span(code, 3 + inline_operands.size()));
    // Compiled code keeps its frame pointer and segments across every call.
    if (r.bp != bp || r.ds != ds || r.ss != ss) {
        char text[96];
        std::snprintf(text, sizeof text, "service %02Xh did not keep BP, DS and SS", service);
        throw platform::MachineFault(text);
    }
}

void Basic::interrupt(std::uint8_t number) {
    const std::uint8_t code[] = {0xCD, number};
    run_in_window(code);
}

void Basic::run_in_window(std::span<const std::uint8_t> code) {
    auto& memory = machine_.memory();
    std::uint16_t at = code_layout::call_window;
    for (std::uint8_t b : code) memory.write8(code_seg_, at++, b);
    // Behind the code the machine hands control back to the C++ body.
    for (std::uint8_t b : platform::host_escape(platform::rom_entry::stop)) memory.write8(code_seg_, at++, b);
    auto& r = machine_.regs();
    r.cs = code_seg_;
    r.ip = code_layout::call_window;
    machine_.run();
}

void Basic::end_of_code() {
    call(0x52);
    call(0x15);
    throw platform::MachineFault("end_program returned to the program");
}

}  // namespace basic
