#pragma once
// The binding: what compiled BASIC code does, for a C++ program body.  The
// body runs on the machine as the program's code; every run-time operation
// is a service call made the way compiled code makes it: registers loaded,
// `int 62h`, the service byte and its inline operands in the code segment,
// results taken from registers, flags, the work area and the value stacks.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "basic/program_definition.hpp"
#include "platform/machine.hpp"

namespace basic {

class Basic {
public:
    // Made at the program's first instruction, while CS is the program's code segment.
    explicit Basic(platform::Machine& machine);

    platform::Machine& machine() { return machine_; }
    platform::Registers& regs() { return machine_.regs(); }
    platform::Memory& memory() { return machine_.memory(); }
    std::uint16_t code_seg() const { return code_seg_; }

    // One service call: int 62h, the service byte, the inline operands.  When
    // the library enters the ON ERROR handler instead of coming back, the call
    // throws ErrorTrapped; a jump to any other label is a fault.
    void call(std::uint8_t service, std::span<const std::uint8_t> inline_operands = {});
    void call(std::uint8_t service, std::initializer_list<std::uint8_t> inline_operands) {
        call(service, std::span<const std::uint8_t>(inline_operands.begin(), inline_operands.size()));
    }
    // A call whose service may jump to one of `targets` (ON n GOTO, ON n
    // GOSUB): answers the number (1..N) of the target the machine reached, or
    // 0 when control came back behind the call.
    int call_to_target(std::uint8_t service, std::span<const std::uint8_t> inline_operands,
                       std::span<const Label> targets);

    // INT n from the program's code, as INTO (4) after an integer overflow or a
    // division fault (0) would raise it.
    void interrupt(std::uint8_t number);

    // The data segment (DS = SS during the program).
    std::uint16_t word(std::uint16_t offset) const { return machine_.memory().read16(machine_.regs().ds, offset); }
    void set_word(std::uint16_t offset, std::uint16_t value) {
        machine_.memory().write16(machine_.regs().ds, offset, value);
    }
    std::uint8_t byte(std::uint16_t offset) const { return machine_.memory().read8(machine_.regs().ds, offset); }
    void set_byte(std::uint16_t offset, std::uint8_t value) {
        machine_.memory().write8(machine_.regs().ds, offset, value);
    }

    // The last compiled instructions of every program: check_no_resume, end_program.
    [[noreturn]] void end_of_code();

    // Places `code` in the call window, followed by the hand-back to the C++
    // body, and runs it until the machine executes that hand-back (or another
    // one: a RETURN lands on its GOSUB's).  Answers the hand-back's offset.
    // An entry into the ON ERROR handler throws ErrorTrapped, as in call().
    std::uint16_t run_code(std::span<const std::uint8_t> code);
    // Where the call window starts: code_layout::call_window, but for the
    // code of a GOSUB, which is placed to end at code_layout::gosub_return.
    std::uint16_t window() const { return window_; }
    void set_window(std::uint16_t offset) { window_ = offset; }

private:
    // Makes the call; false when the machine stopped behind a jump target
    // instead of coming back behind the call.
    bool run_call(std::uint8_t service, std::span<const std::uint8_t> inline_operands);
    // Whether the machine stopped behind a jump target rather than a
    // hand-back (every hand-back lies in the call windows, every label behind
    // them); behind the error handler this throws ErrorTrapped.
    bool at_jump_target() const {
        return machine_.regs().ip > code_layout::call_windows_end && behind_jump_target_escape();
    }
    [[gnu::cold, gnu::noinline]] bool behind_jump_target_escape() const;
    // The label whose escape the machine stopped behind.
    Label label_behind() const { return {std::uint16_t(machine_.regs().ip - platform::host_escape_size)}; }
    // Fails when `code_size` bytes and the hand-back do not fit in the call windows.
    void reserve_window(std::size_t code_size) const;
    // Writes a call of `service` without inline operands and its hand-back
    // into the window's host bytes; false, writing nothing, where the
    // windows wrap (at the end of memory).
    bool call_in_place(std::uint8_t service);
    // Writes the call and its hand-back into the window.
    [[gnu::noinline]] void place_call(std::uint8_t service, std::span<const std::uint8_t> inline_operands);
    // Writes the hand-back behind `code_size` bytes of code in the window; answers its offset.
    std::uint16_t place_hand_back(std::size_t code_size);

    platform::Machine& machine_;
    std::uint16_t code_seg_;
    // The call windows' host bytes, where they wrap nowhere (else null).
    std::uint8_t* const windows_;
    std::uint16_t window_ = code_layout::call_window;
};

}  // namespace basic
