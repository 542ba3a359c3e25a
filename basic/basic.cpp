#include "basic/basic.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "basic/labels.hpp"
#include "basic/program_definition.hpp"
#include "platform/rom_entries.hpp"

namespace basic {

namespace {
// A label's escape: the machine stands behind it when the routine runs.
std::uint16_t label_reached(const platform::Machine& machine) {
    return std::uint16_t(machine.regs().ip - platform::host_escape_size);
}

void define_label_entries(platform::Machine& machine) {
    auto& entries = machine.host_entries();
    if (!entries.defined(label_entry::jump_target))
        entries.define(label_entry::jump_target, "program label", [](platform::Machine& m) {
            throw TargetReached{label_reached(m)};
        });
    if (!entries.defined(label_entry::error_handler))
        entries.define(label_entry::error_handler, "program error handler", [](platform::Machine& m) {
            throw ErrorTrapped{label_reached(m)};
        });
}
}  // namespace

Basic::Basic(platform::Machine& machine) : machine_(machine), code_seg_(machine.regs().cs) {
    define_label_entries(machine);
}

void Basic::call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    std::array<std::uint8_t, 64> code{0xCD, 0x62, service};  // the longest inline operands are a few words
    if (inline_operands.size() + 3 > code.size()) throw platform::MachineFault("inline operands too long");
    std::copy(inline_operands.begin(), inline_operands.end(), code.begin() + 3);
    const auto& r = machine_.regs();
    const std::uint16_t bp = r.bp, ds = r.ds, ss = r.ss;
    run_code(std::span(code.data(), 3 + inline_operands.size()));
    // Compiled code keeps its frame pointer and segments across every call.
    if (r.bp != bp || r.ds != ds || r.ss != ss) {
        char text[96];
        std::snprintf(text, sizeof text, "service %02Xh did not keep BP, DS and SS", service);
        throw platform::MachineFault(text);
    }
}

void Basic::interrupt(std::uint8_t number) {
    const std::uint8_t code[] = {0xCD, number};
    run_code(code);
}

std::uint16_t Basic::run_code(std::span<const std::uint8_t> code) {
    if (window_ + code.size() + platform::host_escape_size > code_layout::call_windows_end)
        throw platform::MachineFault("the call windows are full: subroutines nest too deep");
    auto& memory = machine_.memory();
    // Behind the code the machine hands control back to the C++ body.
    std::array<std::uint8_t, 72> window{};
    const auto stop = platform::host_escape(platform::rom_entry::stop);
    if (code.size() + stop.size() > window.size()) throw platform::MachineFault("code too long for a call window");
    std::copy(code.begin(), code.end(), window.begin());
    std::copy(stop.begin(), stop.end(), window.begin() + std::ptrdiff_t(code.size()));
    memory.write_block(code_seg_, window_, std::span(window.data(), code.size() + stop.size()));
    const std::uint16_t hand_back = std::uint16_t(window_ + code.size());
    auto& r = machine_.regs();
    r.cs = code_seg_;
    r.ip = window_;
    machine_.run();
    return hand_back;
}

void Basic::end_of_code() {
    call(0x52);
    call(0x15);
    throw platform::MachineFault("end_program returned to the program");
}

}  // namespace basic
