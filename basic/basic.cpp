/*
 * Runs library services and short code fragments on the machine for a C++ program body. A run
 * writes its bytes at the current window, puts a hand-back escape behind them, points CS:IP at the
 * window and lets the machine go until an escape stops it. Where IP then stands tells whether
 * control came back behind the code or reached a program label. Runs share one window offset, so a
 * run overwrites the bytes of the one before unless the window was moved in between.
 */
#include "basic/basic.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "basic/labels.hpp"
#include "basic/program_definition.hpp"
#include "platform/rom_entries.hpp"

namespace basic {

namespace {
[[noreturn, gnu::cold, gnu::noinline]] void registers_not_kept(std::uint8_t service) {
    char text[96];
    std::snprintf(text, sizeof text, "service %02Xh did not keep BP, DS and SS", service);
    throw platform::MachineFault(text);
}

[[noreturn, gnu::cold, gnu::noinline]] void reached_outside_its_statement(Label label) {
    throw platform::MachineFault("the machine reached the label at " + std::to_string(label.offset) +
                                 " outside the statement that jumps there");
}

// A label stops the machine behind its escape; the call that ran the
// machine looks there to see which one it was.
void define_label_entries(platform::Machine& machine) {
    // The entries belong to the machine, not to one Basic: the first object made on a machine
    // defines them and later ones keep them.
    auto& entries = machine.host_entries();
    const auto stop = [](void*, platform::Machine& m, platform::HostEntryId) { m.request_stop(); };
    if (!entries.defined(label_entry::jump_target))
        entries.define(label_entry::jump_target, "program label", stop, nullptr);
    if (!entries.defined(label_entry::error_handler))
        entries.define(label_entry::error_handler, "program error handler", stop, nullptr);
}
}  // namespace

// The window bytes are looked up with code_seg_, so code_seg_ has to stay declared before windows_
// in the class: members are initialized in declaration order.
Basic::Basic(platform::Machine& machine)
    : machine_(machine),
      code_seg_(machine.regs().cs),
      windows_(machine.memory().contiguous_bytes(code_seg_, 0, code_layout::call_windows_end)) {
    define_label_entries(machine);
}

// Inline: every call without inline operands starts with it.
[[gnu::always_inline]] inline bool Basic::call_in_place(std::uint8_t service) {
    // A call without inline operands and its hand-back are seven bytes,
    // written straight into the window's host bytes (most often over the
    // same bytes of the call before).
    constexpr std::uint16_t size = 3 + platform::host_escape_size;
    constexpr auto hand_back = platform::host_escape(platform::rom_entry::stop);
    // A window too near the end also answers false; place_call then takes over and fails in
    // reserve_window with a proper message.
    if (!windows_ || window_ > code_layout::call_windows_end - size) return false;
    std::uint8_t* const code = windows_ + window_;
    platform::Memory::store16(code, 0x62CD);  // int 62h
    code[2] = service;
    std::memcpy(code + 3, hand_back.data(), hand_back.size());
    return true;
}

// Inline: the path of every call.
[[gnu::always_inline]] inline bool Basic::run_call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    // The in-place write is tried only without inline operands. place_call writes the same layout
    // through segmented memory, so it also serves where the host bytes are not contiguous.
    if (!inline_operands.empty() || !call_in_place(service)) place_call(service, inline_operands);
    auto& r = machine_.regs();
    // Copied before the run, because `r` refers to the live registers that the service changes.
    const std::uint16_t bp = r.bp, ds = r.ds, ss = r.ss;
    r.cs = code_seg_;
    r.ip = window_;
    machine_.run_from_int(0x62);
    // This test comes before the register check: a service that jumps to a label is not held to
    // keeping BP, DS and SS. It may also leave by throwing ErrorTrapped.
    if (at_jump_target()) [[unlikely]] return false;
    // Compiled code keeps its frame pointer and segments across every call.
    if (r.bp != bp || r.ds != ds || r.ss != ss) [[unlikely]] registers_not_kept(service);
    return true;
}

void Basic::call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    if (!run_call(service, inline_operands)) [[unlikely]] reached_outside_its_statement(label_behind());
}

int Basic::call_to_target(std::uint8_t service, std::span<const std::uint8_t> inline_operands,
                          std::span<const Label> targets) {
    if (run_call(service, inline_operands)) return 0;
    // The first match counts, so a label listed twice answers its lower number. The 1 added keeps
    // 0 free for a normal return.
    const auto found = std::find(targets.begin(), targets.end(), label_behind());
    if (found == targets.end()) reached_outside_its_statement(label_behind());
    return int(found - targets.begin()) + 1;
}

// The escape is two words, the escape word and the entry's number, and IP stands just behind them.
// An IP beyond the windows is not enough by itself; the words read back decide which label it was.
bool Basic::behind_jump_target_escape() const {
    const auto& r = machine_.regs();
    const auto code = machine_.memory().read_words<2>(r.cs, label_behind().offset);
    if (code[0] != platform::host_escape_word) return false;
    if (code[1] == label_entry::error_handler) throw ErrorTrapped{label_behind().offset};
    return code[1] == label_entry::jump_target;
}

void Basic::place_call(std::uint8_t service, std::span<const std::uint8_t> inline_operands) {
    constexpr std::size_t longest_call = 64;  // the longest inline operands are a few words
    // With 3 bytes for the call itself, 61 are left for operands. A jump table takes 2 + 2N bytes,
    // so 29 targets (60 bytes) pass and 30 (62 bytes) throw.
    if (inline_operands.size() + 3 > longest_call) throw platform::MachineFault("inline operands too long");
    const std::size_t size = 3 + inline_operands.size();
    // Checked before the first write, so a call that does not fit leaves the window's bytes as
    // they were.
    reserve_window(size);
    auto& memory = machine_.memory();
    memory.write16(code_seg_, window_, 0x62CD);  // int 62h
    memory.write8(code_seg_, std::uint16_t(window_ + 2), service);
    memory.write_block(code_seg_, std::uint16_t(window_ + 3), inline_operands);
    place_hand_back(size);
}

void Basic::interrupt(std::uint8_t number) {
    const std::uint8_t code[] = {0xCD, number};
    run_code(code);
}

// Unlike run_call, this compares no registers afterwards: a near return is meant to change SP and
// to stop at another hand-back. Callers that depend on SP or IP check them themselves.
std::uint16_t Basic::run_code(std::span<const std::uint8_t> code) {
    reserve_window(code.size());
    machine_.memory().write_block(code_seg_, window_, code);
    const std::uint16_t hand_back = place_hand_back(code.size());
    auto& r = machine_.regs();
    r.cs = code_seg_;
    r.ip = window_;
    machine_.run();
    if (at_jump_target()) reached_outside_its_statement(label_behind());
    return hand_back;
}

void Basic::reserve_window(std::size_t code_size) const {
    // The sum is wider than 16 bits and cannot wrap. Code may end exactly at call_windows_end; IP
    // then stops equal to that limit, which at_jump_target still counts as a hand-back.
    if (window_ + code_size + platform::host_escape_size > code_layout::call_windows_end)
        throw platform::MachineFault("the call windows are full: subroutines nest too deep");
}

std::uint16_t Basic::place_hand_back(std::size_t code_size) {
    // Behind the code the machine hands control back to the C++ body.
    const auto hand_back = std::uint16_t(window_ + code_size);
    auto& memory = machine_.memory();
    memory.write16(code_seg_, hand_back, platform::host_escape_word);
    memory.write16(code_seg_, std::uint16_t(hand_back + 2), platform::rom_entry::stop);
    return hand_back;
}

void Basic::end_of_code() {
    call(0x52);
    call(0x15);
    // Keeps the [[noreturn]] promise should service 15h come back.
    throw platform::MachineFault("end_program returned to the program");
}

}  // namespace basic
