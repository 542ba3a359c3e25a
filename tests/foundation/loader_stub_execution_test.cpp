// The loader stub is machine code that the core executes instruction by
// instruction; these tests run it alone at 0100h and stop where it hands
// over to the start call at 01F5h.
#include <gtest/gtest.h>

#include "installer/ktrun_image.hpp"
#include "installer/loader_stub.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;

namespace {
constexpr std::uint16_t program_seg = 0x5000;
constexpr std::uint16_t start_call = 0x01F5;
constexpr platform::HostEntryId handed_over = platform::host_entry_range::program_first + 0xF10;
constexpr platform::HostEntryId single_step = platform::host_entry_range::program_first + 0xF11;

struct StubRun {
    bool handed_over = false;
    std::uint16_t dx = 0;
    std::uint64_t instructions = 0;         // what the core executed from 0100h to the hand-over
    std::uint64_t traps = 0;                // with the trap flag: one after each instruction begun with it set
    std::vector<std::uint16_t> stub_steps;  // where those in the stub went on, in the program's segment
};

// The stub at program_seg:0100h, a stop at the start call, run with DOS's registers.
StubRun run_stub(Palmtop& palmtop, bool single_stepped) {
    StubRun run;
    platform::Machine& machine = *palmtop.machine;
    std::vector<std::uint8_t> code = installer::loader_stub_bytes();
    const auto stop = platform::host_escape(handed_over);
    code.insert(code.end(), stop.begin(), stop.end());
    machine.memory().write_block(program_seg, 0x0100, code);
    const std::uint64_t before = machine.instructions_executed();
    machine.host_entries().define(handed_over, "handed over", [&run, before](platform::Machine& m) {
        run.handed_over = true;
        run.dx = m.regs().dx;
        run.instructions = m.instructions_executed() - before;
        m.request_stop();
    });
    machine.set_vector(0x01, machine.add_rom_routine(single_step, "single step", [&run](platform::Machine& m) {
        ++run.traps;
        const platform::FarPtr next = m.memory().read_far(m.regs().ss, m.regs().sp);
        if (next.segment == program_seg) run.stub_steps.push_back(next.offset);
    }));
    auto& r = machine.regs();
    r.cs = r.ds = r.es = r.ss = program_seg;
    r.ip = 0x0100;
    r.sp = 0xFFFE;
    r.flags = std::uint16_t(platform::flag::fixed_ones | platform::flag::interrupt |
                            (single_stepped ? platform::flag::trap : 0));
    machine.cpu().flush_prefetch();
    machine.cpu().flags_changed();
    try {
        machine.run();
    } catch (const platform::ProgramTermination&) {  // the stub ended the program: no library
    }
    return run;
}

// A card with `before` other files in its root directory ahead of KTRUN.RUN.
platform::MachineConfig card_config(int before) {
    platform::MachineConfig config;
    auto card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(512, 96 * 1024));
    for (int k = 0; k < before; ++k)
        EXPECT_TRUE(card->add_file("FILE" + std::to_string(k) + ".TXT", std::vector<std::uint8_t>(10, 'x')));
    EXPECT_TRUE(card->add_file("KTRUN.RUN", installer::ktrun_image()));
    config.card = card;
    return config;
}
}  // namespace

TEST(LoaderStubExecution, EachInstructionOfTheStubRunsOnTheCore) {
    Palmtop palmtop;
    palmtop.run("KTRUN");
    const StubRun run = run_stub(palmtop, true);
    ASSERT_TRUE(run.handed_over);
    EXPECT_EQ(run.dx, 0xFFFF) << "a resident library: nothing to give back";
    // Where each instruction of the resident path goes on: mov ah,0; int 61h (whose handler clears the trap
    // flag); the call and pop that find the stub's place; the call of the signature test at 01BBh, whose
    // mov ds and pop ds hold the trap off for one instruction, as a load of a segment register does; and
    // the jump to the start call.
    const std::vector<std::uint16_t> resident_path = {0x0102, 0x0107, 0x0108, 0x010B, 0x01BB, 0x01BC,
                                                      0x01BE, 0x01C4, 0x01C9, 0x01CB, 0x01D0, 0x01D2,
                                                      0x01D6, 0x010E, 0x0111, 0x0113, start_call};
    EXPECT_EQ(run.stub_steps, resident_path);
    EXPECT_EQ(run.traps, resident_path.size()) << "every step lay in the stub";
    const StubRun counted = run_stub(palmtop, false);
    const std::uint64_t held_off = 3;           // the int 61h, the mov ds and the pop ds
    const std::uint64_t besides_the_stub = 3;   // the int 61h handler's routine and IRET, the hand-over escape
    EXPECT_EQ(counted.instructions, run.traps + held_off + besides_the_stub) << "the core counts each instruction";
}

TEST(LoaderStubExecution, TheRootDirectoryIsSearchedEntryByEntry) {
    std::vector<std::uint64_t> counts;
    for (const int before : {0, 1, 2}) {
        Palmtop palmtop(card_config(before));
        const StubRun run = run_stub(palmtop, false);
        ASSERT_TRUE(run.handed_over) << before;
        EXPECT_EQ(run.dx, platform::CardSlot::nothing_mapped) << "the mapping the stub replaced";
        EXPECT_GE(palmtop.machine->vector(0x62).segment, 0xC000);
        counts.push_back(run.instructions);
    }
    EXPECT_GT(counts[1], counts[0]);
    EXPECT_EQ(counts[2] - counts[1], counts[1] - counts[0]) << "each entry ahead costs the same compare";
}
