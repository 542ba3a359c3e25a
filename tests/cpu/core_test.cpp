// What a single instruction cannot show: the prefetch queue, the trap flag,
// the shadow of a segment-register load, a repeated string instruction
// interrupted and resumed, the host escape, faults and the host's poll.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/cpu/bare_host.hpp"
#include "platform/machine_fault.hpp"

namespace {
using platform::Cpu;
using platform::flag::trap;

constexpr std::uint16_t code_seg = 0x1000;
constexpr std::uint16_t handler_ip = 0x0800;  // every vector used here leads to 1000:0800

class Host final : public platform::BareCpuHost {
public:
    std::vector<platform::HostEntryId> routines;
    int halts = 0, polls = 0;
    bool interrupt_pending = false;
    int interrupt_after_looks = -1;  // interrupt_waiting() turns true at this many looks
    std::function<void()> on_routine;
    Cpu* cpu = nullptr;
    // A routine may stop the run; `stop_at` ids do.
    platform::HostEntryId stop_id = 0xFFFF;

    void host_routine(platform::HostEntryId id) override {
        routines.push_back(id);
        if (on_routine) on_routine();
        if (id == stop_id) cpu->request_stop();
    }
    void halt() override { ++halts; }
    void at_boundary() override {
        if (interrupt_pending) {
            interrupt_pending = false;
            cpu->interrupt(0x08);
        }
    }
    bool interrupt_waiting() override {
        if (interrupt_after_looks > 0 && --interrupt_after_looks == 0) interrupt_pending = true;
        return interrupt_pending;
    }
    void poll() override { ++polls; }
};

struct Core : ::testing::Test {
    std::unique_ptr<platform::Memory> memory = std::make_unique<platform::Memory>();
    platform::Registers regs;
    Host host;
    Cpu cpu{*memory, regs, host};

    Core() {
        host.cpu = &cpu;
        regs.cs = code_seg;
        regs.ip = 0x0100;
        regs.ss = 0x2000;
        regs.sp = 0x1000;
        regs.ds = regs.es = code_seg;
        for (unsigned v : {1u, 8u}) memory->write_far(0, std::uint16_t(v * 4), {handler_ip, code_seg});
    }
    void code(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t b : bytes) memory->write8(code_seg, at++, b);
    }
    std::uint8_t byte(std::uint16_t at) const { return memory->read8(code_seg, at); }
};

TEST_F(Core, AStoreIntoTheFourPrefetchedBytesReachesMemoryButNotTheQueue) {
    struct Case {
        std::uint16_t target;  // where the store lands; the instruction behind it ends at 0105h
        bool executed_new;
    };
    // Step by step, and in run() (which fetches past the queue until a store
    // reaches it), up to the stop escape at 0110h.
    host.stop_id = 0;
    code(0x0110, {0xFE, 0x38, 0x00, 0x00});
    const auto execute_to_the_stop = [&](bool in_run) {
        if (in_run) cpu.run();
        else while (regs.ip < 0x0110) cpu.step();
    };
    for (const bool in_run : {false, true}) {
        for (const Case c : {Case{0x0105, false}, Case{0x0108, false}, Case{0x0109, true}}) {
            SCOPED_TRACE(testing::Message() << c.target << (in_run ? " in run()" : " stepped"));
            regs.ip = 0x0100;
            regs.ax = 0;
            // mov byte [target], 40h (inc ax); then NOPs to 010Fh
            code(0x0100, {0xC6, 0x06, std::uint8_t(c.target), std::uint8_t(c.target >> 8), 0x40});
            for (std::uint16_t at = 0x0105; at < 0x0110; ++at) code(at, {0x90});
            execute_to_the_stop(in_run);
            EXPECT_EQ(byte(c.target), 0x40);
            EXPECT_EQ(regs.ax, c.executed_new ? 1 : 0);
            // Again: the stored byte is fetched from memory now.
            regs.ip = 0x0105;
            execute_to_the_stop(in_run);
            EXPECT_EQ(regs.ax, c.executed_new ? 2 : 1);
        }
    }
}

TEST_F(Core, TheTrapFlagTrapsAfterEachInstructionFromTheOneAfterPopf) {
    // pushf; pop ax; or ax, 0100h; push ax; popf; nop; nop; nop
    code(0x0100, {0x9C, 0x58, 0x0D, 0x00, 0x01, 0x50, 0x9D, 0x90, 0x90, 0x90});
    code(handler_ip, {0xFE, 0x38, 0x01, 0x00, 0xCF});  // a host routine that looks at the frame; iret
    std::vector<std::uint16_t> trapped_at;
    host.on_routine = [&] { trapped_at.push_back(memory->read16(regs.ss, regs.sp)); };
    for (int k = 0; k < 20 && regs.ip != 0x010A; ++k) cpu.step();
    EXPECT_EQ(trapped_at, (std::vector<std::uint16_t>{0x0108, 0x0109})) << "no trap after the POPF itself";
    EXPECT_TRUE(regs.flags & trap) << "the handler's IRET set TF again";
}

TEST_F(Core, NothingComesInBetweenALoadOfSsAndTheNextInstruction) {
    // mov ss, ax; mov sp, 1000h; nop
    code(0x0100, {0x8E, 0xD0, 0xBC, 0x00, 0x10, 0x90});
    code(handler_ip, {0xCF});
    regs.ax = 0x2000;
    cpu.set_host_attention(true);
    cpu.step();  // mov ss, ax
    host.interrupt_pending = true;
    cpu.step();  // mov sp: the boundary before it lets nothing in
    EXPECT_EQ(regs.ip, 0x0105);
    EXPECT_TRUE(host.interrupt_pending);
    cpu.step();  // the boundary after it takes the interrupt, and the handler's IRET returns
    EXPECT_FALSE(host.interrupt_pending);
    EXPECT_EQ(regs.ip, 0x0105);
    EXPECT_EQ(memory->read16(regs.ss, std::uint16_t(regs.sp - 6)), 0x0105) << "the frame's return address";
}

TEST_F(Core, ARepeatedStringInstructionLetsAnInterruptInAndGoesOnAfterIt) {
    struct Case {
        std::initializer_list<std::uint8_t> instruction;
        std::uint16_t resume_ip;  // the last prefix
        unsigned bytes_stored;    // the second prefix is lost on the 8086
    };
    const Case cases[] = {
        {{0xF3, 0xAA}, 0x0100, 10},              // rep stosb
        {{0x26, 0xF3, 0xAA}, 0x0101, 10},        // es: rep stosb (the override is lost, harmlessly)
        {{0xF3, 0x2E, 0xA4}, 0x0101, 4},         // rep cs: movsb resumes as cs: movsb, once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resume_ip);
        for (std::uint16_t at = 0; at < 16; ++at) memory->write8(code_seg, std::uint16_t(0x0400 + at), 0);
        regs.ip = 0x0100;
        regs.cx = 10, regs.di = 0x0400, regs.si = 0x0200, regs.ax = 0x55;
        regs.flags |= platform::flag::interrupt;
        code(0x0100, c.instruction);
        code(std::uint16_t(0x0100 + c.instruction.size()), {0xF4});  // hlt
        code(handler_ip, {0xCF});
        for (std::uint16_t at = 0; at < 16; ++at) memory->write8(code_seg, std::uint16_t(0x0200 + at), 0x55);
        cpu.set_host_attention(true);
        host.interrupt_after_looks = 3;  // after the third iteration
        cpu.step();
        EXPECT_EQ(regs.cx, 7);
        EXPECT_EQ(regs.ip, c.resume_ip);
        host.halts = 0;
        for (int steps = 0; host.halts == 0 && steps < 40; ++steps) cpu.step();
        unsigned stored = 0;
        for (std::uint16_t at = 0; at < 16; ++at) stored += memory->read8(code_seg, std::uint16_t(0x0400 + at)) == 0x55;
        EXPECT_EQ(stored, c.bytes_stored);
    }
}

TEST_F(Core, AHostEscapeCallsItsRoutineWithIpBehindIt) {
    code(0x0100, {0xFE, 0x38, 0x34, 0x12, 0xF4});
    cpu.step();
    EXPECT_EQ(host.routines, (std::vector<platform::HostEntryId>{0x1234}));
    EXPECT_EQ(regs.ip, 0x0104);
    cpu.step();
    EXPECT_EQ(host.halts, 1);
}

TEST_F(Core, RunGoesOnUntilARoutineStopsItAndPollsTheHostOnTheWay) {
    // loop $ (CX times), then the stop escape
    code(0x0100, {0xE2, 0xFE, 0xFE, 0x38, 0x00, 0x00});
    regs.cx = 1000;
    host.stop_id = 0;
    cpu.set_poll_interval(100);
    const std::uint64_t before = cpu.instructions_executed();
    cpu.run();
    EXPECT_EQ(cpu.instructions_executed() - before, 1001u);
    EXPECT_EQ(host.polls, 10);
    EXPECT_EQ(regs.cx, 0);
}

TEST_F(Core, AamAndAadLeaveTheirOwnFlagsOverThoseOfTheAdditionBeforeThem) {
    // In run() the addition's flags are still to be worked out when the
    // adjustment sets its own: they must not come back over them.
    struct Case {
        std::uint8_t opcode;
        std::uint16_t status;  // SF, ZF and PF of AL = 08h (AAM), 80h (AAD); CF, AF and OF clear
    };
    host.stop_id = 0;
    for (const bool in_run : {false, true}) {
        for (const Case c : {Case{0xD4, 0}, Case{0xD5, platform::flag::sign}}) {
            SCOPED_TRACE(testing::Message() << int(c.opcode) << (in_run ? " in run()" : " stepped"));
            // mov ax, 007Fh; add al, 1 (80h: SF, AF and OF set); aam/aad 10; the stop escape
            code(0x0100, {0xB8, 0x7F, 0x00, 0x04, 0x01, c.opcode, 0x0A, 0xFE, 0x38, 0x00, 0x00});
            regs.ip = 0x0100;
            if (in_run) cpu.run();
            else while (regs.ip < 0x0107) cpu.step();
            EXPECT_EQ(regs.flags & platform::flag::status, c.status);
        }
    }
}

TEST_F(Core, AnInstructionTheChipDoesNotDefineIsAMachineFaultNamingItsAddress) {
    code(0x0100, {0xFE, 0xD0});  // FE /2 with a register
    try {
        cpu.step();
        FAIL() << "no fault";
    } catch (const platform::MachineFault& fault) {
        EXPECT_STREQ(fault.what(), "machine fault: the processor cannot execute FE D0 at 1000:0100");
    }
}

}  // namespace
