#include "runtime/dispatch/chain_starter.hpp"

#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime {

namespace {
namespace cs = chain_starter;

// Steps 1 to 3 of the chain starter, and the registers of the EXEC that follows in its code.
void start(platform::Machine& machine) {
    auto& r = machine.regs();
    auto& memory = machine.memory();
    const std::uint16_t h = r.cs;
    r.set_flag(platform::flag::interrupt, false);
    r.ss = h;
    r.sp = cs::stack_top;
    r.set_flag(platform::flag::interrupt, true);

    const std::uint16_t block = machine.pop16();
    if (memory.read16(h, cs::first_run) != 0) {
        r.es = block;
        r.bx = cs::kept_paragraphs;
        r.ax = 0x4A00;
        machine.call_interrupt(0x21);
    }
    if (const std::uint16_t mapping = memory.read16(h, cs::card_mapping); mapping != 0xFFFF) {
        r.ax = 0x2401;
        r.dx = mapping;
        machine.call_interrupt(0x61);
    }
    // Its result is not tested: a program that cannot be started ends the chain with 4Dh's code.
    r.ds = h;
    r.dx = cs::name;
    r.es = h;
    r.bx = cs::parameter_block;
    r.ax = std::uint16_t(0x4B00 | memory.read8(h, cs::exec_function));
}

// Steps 5 and 6: vector 63h back, and the chain ends with the code of the program started last.
void finish(platform::Machine& machine) {
    auto& r = machine.regs();
    const std::uint16_t h = r.cs;
    machine.set_vector(0x63, machine.memory().read_far(h, cs::saved_vector_63));
    r.ax = 0x4D00;
    machine.call_interrupt(0x21);
    r.set_ah(0x4C);
    machine.call_interrupt(0x21);
}
}  // namespace

void define_chain_starter(Runtime& runtime) {
    auto& entries = runtime.machine().host_entries();
    entries.define(library_entry::chain_starter, "chain starter", start);
    entries.define(library_entry::chain_starter_exit, "chain starter end", finish);
}

}  // namespace runtime
