#include "basic/basic.hpp"

#include "basic/program_definition.hpp"
#include "platform/rom_entries.hpp"

namespace basic {

Basic::Basic(platform::Machine& machine) : machine_(machine), code_seg_(machine.regs().cs) {}

void Basic::call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    auto& memory = machine_.memory();
    if (inline_operands.size() + 3 + platform::host_escape_size > code_layout::call_window_bytes)
        throw platform::MachineFault("inline operands do not fit the call window");
    std::uint16_t at = code_layout::call_window;
    memory.write8(code_seg_, at++, 0xCD);
    memory.write8(code_seg_, at++, 0x62);
    memory.write8(code_seg_, at++, service);
    for (std::uint8_t operand : inline_operands) memory.write8(code_seg_, at++, operand);
    // Behind the call the machine hands control back to the C++ body.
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
