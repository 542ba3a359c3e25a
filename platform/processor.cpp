// The processor's side of the machine: stack, interrupt entry and return,
// and the few instructions the machine executes without a CPU core.  Host
// entries carry all real work; guest code beyond this subset is a fault.
#include <cstdio>

#include "platform/devices/uart_8250.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

namespace {
[[noreturn, gnu::cold, gnu::noinline]] void no_cpu_core(std::uint16_t cs, std::uint16_t ip, std::uint8_t opcode) {
    char text[96];
    std::snprintf(text, sizeof text, "no CPU core to execute guest code at %04X:%04X (opcode %02Xh)", cs, ip, opcode);
    throw MachineFault(text);
}
}  // namespace

void Machine::far_return(std::uint16_t discard) {
    const FarPtr back = memory_->read_far(regs_.ss, regs_.sp);
    regs_.ip = back.offset;
    regs_.cs = back.segment;
    regs_.sp = std::uint16_t(regs_.sp + 4 + discard);
}

void Machine::run() {
    for (;;) {
        if (attention_) [[unlikely]] {
            if (attention_ & attention::serial_polling) uart_->poll();
            if (std::uint8_t number = 0; take_pending_interrupt(number)) {
                interrupt(number);
                continue;
            }
        }
    next_instruction:
        const std::uint16_t cs = regs_.cs;
        const std::uint16_t ip = regs_.ip;
        // The longest instruction here has five bytes: one read fetches them all
        // (wrapping at the segment's end as byte reads would).
        const std::uint64_t fetched = memory_->read64(cs, ip);
        const auto code = [&](unsigned k) { return std::uint8_t(fetched >> (8 * k)); };
        const auto code16 = [&](unsigned k) { return std::uint16_t(fetched >> (8 * k)); };
        const std::uint8_t opcode = code(0);
        switch (opcode) {
        case host_escape_opcode:
            if (code(1) != host_escape_modrm) break;
            enter_host_escape(code16(2));
            if (stop_requested_) {
                stop_requested_ = false;
                return;
            }
            continue;
        case 0xCD:  // int imm8
            // IF is clear now: no interrupt can come in before the handler's first instruction.
            if (!run_int_instruction(code(1))) goto next_instruction;
            if (stop_requested_) {
                stop_requested_ = false;
                return;
            }
            continue;
        case 0xCF:  // iret
            iret();
            continue;
        case 0xCB:  // retf
            far_return(0);
            continue;
        case 0xCA:  // retf imm16
            far_return(code16(1));
            continue;
        case 0xC3:  // ret
            regs_.ip = pop16();
            continue;
        case 0xEA:  // jmp far ptr16:16
            regs_.ip = code16(1);
            regs_.cs = code16(3);
            continue;
        case 0xEB:  // jmp rel8
            regs_.ip = std::uint16_t(ip + 2 + std::int8_t(code(1)));
            continue;
        case 0xE9:  // jmp rel16
            regs_.ip = std::uint16_t(ip + 3 + code16(1));
            continue;
        case 0xE8:  // call rel16
            push16(std::uint16_t(ip + 3));
            regs_.ip = std::uint16_t(ip + 3 + code16(1));
            continue;
        case 0xB8: case 0xB9: case 0xBA: case 0xBB:
        case 0xBC: case 0xBD: case 0xBE: case 0xBF: {  // mov r16, imm16
            static constexpr std::uint16_t Registers::*word_registers[] = {
                &Registers::ax, &Registers::cx, &Registers::dx, &Registers::bx,
                &Registers::sp, &Registers::bp, &Registers::si, &Registers::di};
            regs_.*word_registers[opcode - 0xB8] = code16(1);
            regs_.ip = std::uint16_t(ip + 3);
            continue;
        }
        case 0xFA:  // cli
            regs_.set_flag(flag::interrupt, false);
            regs_.ip = std::uint16_t(ip + 1);
            continue;
        case 0xFB:  // sti
            regs_.set_flag(flag::interrupt, true);
            regs_.ip = std::uint16_t(ip + 1);
            continue;
        case 0x90:  // nop
            regs_.ip = std::uint16_t(ip + 1);
            continue;
        default:
            break;
        }
        no_cpu_core(cs, ip, opcode);
    }
}

void Machine::run_from_int(std::uint8_t number) {
    if (boundary_quiet() && run_int_instruction(number)) {
        if (stop_requested_) {  // the handler was the stop entry itself
            stop_requested_ = false;
            return;
        }
        const auto next = memory_->read_words<2>(regs_.cs, regs_.ip);
        if (next[0] == host_escape_word && next[1] == rom_entry::stop && boundary_quiet()) {
            regs_.ip = std::uint16_t(regs_.ip + host_escape_size);
            return;
        }
    }
    run();
}

void Machine::call_interrupt(std::uint8_t number) {
    const FarPtr resume{regs_.ip, regs_.cs};
    regs_.cs = stop_address_.segment;
    regs_.ip = stop_address_.offset;
    const bool returned = run_host_handler(interrupt(number)) && !stop_requested_ &&
                          regs_.cs == stop_address_.segment && regs_.ip == stop_address_.offset;
    if (!returned) run();
    regs_.cs = resume.segment;
    regs_.ip = resume.offset;
}

bool Machine::call_host_routine_in_place(std::uint8_t number, HostEntryId id) {
    const FarPtr handler = vector(number);
    const auto code = memory_->read_words<2>(handler.segment, handler.offset);
    if (code[0] != host_escape_word || code[1] != id || !boundary_quiet() ||
        memory_->read8(handler.segment, std::uint16_t(handler.offset + host_escape_size)) != 0xCF)
        return false;
    // What call_interrupt leaves: its INT's frame, returning to the stop entry, and FLAGS popped from it.
    memory_->write_words(regs_.ss, std::uint16_t(regs_.sp - 6), stop_address_.offset, stop_address_.segment,
                         regs_.flags);
    regs_.flags = std::uint16_t(regs_.flags | flag::fixed_ones);
    return true;
}

bool Machine::run_host_handler(FarPtr handler) {
    // What the routine changes (where execution goes, a stop, interrupts let
    // in before the IRET) is left to run() exactly where it stands.
    const auto code = memory_->read_words<2>(handler.segment, handler.offset);
    if (code[0] != host_escape_word) return false;
    const auto behind = std::uint16_t(handler.offset + host_escape_size);
    enter_host_escape(code[1]);
    if (!stop_requested_ && regs_.cs == handler.segment && regs_.ip == behind && boundary_quiet() &&
        memory_->read8(handler.segment, behind) == 0xCF)
        iret();
    return true;
}

}  // namespace platform
