// INT n into a ROM routine, from guest code and from host code: the frame
// the processor pushes, IF inside the routine, the return, a hardware
// interrupt that the routine lets in before its IRET, and when host code may
// do a routine's work in its place.  Guest code runs both ways: from run()
// and from run_from_int(), which takes the INT and the stop behind it itself
// when nothing can come in.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

using namespace platform;

namespace {
constexpr std::uint16_t code_seg = 0x2000, code_at = 0x0100;
constexpr std::uint16_t stack_seg = 0x3000, stack_top = 0x0800;
constexpr std::uint8_t routine_vector = 0x70, device_vector = 0x0C;

struct InterruptEntry : ::testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Registers& r = machine->regs();
    // What each routine saw: its name, IF, and the return address and flags in its frame.
    struct Seen {
        char routine;
        bool interrupts_on;
        FarPtr back;
        std::uint16_t frame_flags;
    };
    std::vector<Seen> seen;

    // What the routine does about the device: nothing, ask for its interrupt
    // and set IF, or ask for it with IF left clear (it comes in after the IRET).
    enum class Device { quiet, let_in, request };

    void define(std::uint8_t vector, HostEntryId id, char name, Device device) {
        machine->set_vector(vector, machine->add_rom_routine(id, std::string(1, name), [this, name, device](Machine& m) {
            const auto frame = m.memory().read_words<3>(m.regs().ss, m.regs().sp);
            seen.push_back({name, m.regs().test(flag::interrupt), {frame[0], frame[1]}, frame[2]});
            if (device != Device::quiet) m.request_interrupt(device_vector);
            if (device == Device::let_in) m.regs().set_flag(flag::interrupt, true);
        }));
    }

    void SetUp() override {
        define(device_vector, rom_entry::bios_first + 0x40, 'D', Device::quiet);
        r.ss = stack_seg;
        r.sp = stack_top;
        r.flags = flag::fixed_ones | flag::interrupt | flag::carry;
    }

    // `int 70h` at code_seg:code_at, then the stop entry.
    void run_int(bool from_int) {
        std::vector<std::uint8_t> code = {0xCD, routine_vector};
        for (const auto byte : host_escape(rom_entry::stop)) code.push_back(byte);
        machine->memory().write_block(code_seg, code_at, code);
        r.cs = code_seg;
        r.ip = code_at;
        if (from_int) {
            machine->run_from_int(routine_vector);
        } else {
            machine->run();
        }
    }

    // Defines the routine on routine_vector, doing `device`, and runs the INT
    // from each start; `check(from_int)` sees what it left.
    template <typename Check>
    void run_int_both_ways(Device device, Check check) {
        define(routine_vector, rom_entry::bios_first + 0x41, 'R', device);
        for (const bool from_int : {false, true}) {
            SCOPED_TRACE(from_int ? "run_from_int" : "run");
            seen.clear();
            run_int(from_int);
            check(from_int);
        }
    }

    FarPtr iret_behind_routine() const {
        const FarPtr routine = machine->vector(routine_vector);
        return {std::uint16_t(routine.offset + host_escape_size), routine.segment};
    }
};
}  // namespace

TEST_F(InterruptEntry, GuestIntPushesTheFrameAndTheRoutineReturnsBehindIt) {
    run_int_both_ways(Device::quiet, [&](bool) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(seen[0].interrupts_on);
        EXPECT_EQ(seen[0].back, (FarPtr{code_at + 2, code_seg}));
        EXPECT_EQ(seen[0].frame_flags, flag::fixed_ones | flag::interrupt | flag::carry);
        // back behind the INT (where the stop entry stands), flags and stack as before
        EXPECT_EQ(r.cs, code_seg);
        EXPECT_EQ(r.ip, code_at + 2 + host_escape_size);
        EXPECT_EQ(r.sp, stack_top);
        EXPECT_EQ(r.flags, flag::fixed_ones | flag::interrupt | flag::carry);
    });
}

TEST_F(InterruptEntry, AnInterruptLetInByTheRoutineComesBeforeItsIret) {
    run_int_both_ways(Device::let_in, [&](bool) {
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].routine, 'D');
        EXPECT_EQ(seen[1].back, iret_behind_routine());  // taken at the boundary before the IRET
        EXPECT_EQ(r.ip, code_at + 2 + host_escape_size);
        EXPECT_EQ(r.sp, stack_top);
    });
}

TEST_F(InterruptEntry, InterruptsComeInAtTheBoundariesAroundTheInt) {
    run_int_both_ways(Device::request, [&](bool from_int) {
        // asked for inside the routine with IF clear: taken behind the IRET, before the stop entry
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].routine, 'D');
        EXPECT_EQ(seen[1].back, (FarPtr{code_at + 2, code_seg}));
        EXPECT_EQ(r.ip, code_at + 2 + host_escape_size);
        // pending before the INT: taken before it
        seen.clear();
        machine->request_interrupt(device_vector);
        run_int(from_int);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0].routine, 'D');
        EXPECT_EQ(seen[0].back, (FarPtr{code_at, code_seg}));
        EXPECT_EQ(seen[1].routine, 'R');
    });
}

TEST_F(InterruptEntry, HostCallsLetTheInterruptInBeforeTheIretToo) {
    define(routine_vector, rom_entry::bios_first + 0x41, 'R', Device::let_in);
    r.cs = code_seg;
    r.ip = code_at;
    machine->call_interrupt(routine_vector);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].back, machine->stop_address());
    EXPECT_EQ(seen[1].back, iret_behind_routine());
    EXPECT_EQ(r.cs, code_seg);  // the caller's CS:IP kept
    EXPECT_EQ(r.ip, code_at);
    EXPECT_EQ(r.sp, stack_top);
}

// Host code may do a routine's work in place of calling it only when the call
// would go straight there and back; then it finds the frame the call leaves.
TEST_F(InterruptEntry, AHostRoutineIsTakenInPlaceOnlyWhenTheCallWouldGoStraightThereAndBack) {
    constexpr HostEntryId routine = rom_entry::bios_first + 0x41, other = rom_entry::bios_first + 0x42;
    define(routine_vector, routine, 'R', Device::quiet);
    const FarPtr at = machine->vector(routine_vector);
    const FarPtr without_iret = machine->add_rom_routine(other, "no IRET", [](Machine&) {}, std::span<const std::uint8_t>{});
    struct Case {
        const char* what;
        FarPtr vector;
        HostEntryId asked;
        bool pending;
        bool taken;
    };
    const Case cases[] = {
        {"straight there and back", at, routine, false, true},
        {"the vector leads to another routine", at, other, false, false},
        {"no IRET behind the routine", without_iret, other, false, false},
        {"an interrupt would come in first", at, routine, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine->set_vector(routine_vector, c.vector);
        if (c.pending) machine->request_interrupt(device_vector);
        machine->memory().fill(stack_seg, stack_top - 6, 6, 0xAA);
        r.flags = flag::interrupt | flag::carry;
        EXPECT_EQ(machine->call_host_routine_in_place(routine_vector, c.asked), c.taken);
        const auto frame = machine->memory().read_words<3>(stack_seg, stack_top - 6);
        if (c.taken) {
            EXPECT_EQ((FarPtr{frame[0], frame[1]}), machine->stop_address());
            EXPECT_EQ(frame[2], flag::interrupt | flag::carry);
            EXPECT_EQ(r.flags, flag::fixed_ones | flag::interrupt | flag::carry);  // as its IRET leaves them
        } else {
            EXPECT_EQ(frame[0], 0xAAAA) << "nothing written";
            EXPECT_EQ(r.flags, flag::interrupt | flag::carry);
        }
        EXPECT_EQ(r.sp, stack_top);
        machine->accept_interrupts();
        r.cs = code_seg;
        r.ip = code_at;
    }
}

// The same where the routine's escape and IRET, or the frame, wrap at the
// end of their segment: the bytes are where the processor finds them.
TEST_F(InterruptEntry, AHostRoutineIsTakenInPlaceWhereItsCodeOrTheFrameWraps) {
    constexpr HostEntryId routine = rom_entry::bios_first + 0x41, other = rom_entry::bios_first + 0x42;
    define(routine_vector, routine, 'R', Device::quiet);
    constexpr std::uint16_t wrap_seg = 0x5000;
    const auto escape = host_escape(routine);
    // FE 38 id id at FFFDh..0000h, the IRET at 0001h
    for (std::uint16_t k = 0; k < escape.size(); ++k) machine->memory().write8(wrap_seg, std::uint16_t(0xFFFD + k), escape[k]);
    machine->memory().write8(wrap_seg, 0x0001, 0xCF);
    struct Case {
        const char* what;
        FarPtr vector;
        std::uint16_t sp;
        HostEntryId asked;
        bool taken;
    };
    const Case cases[] = {
        {"the escape wraps", {0xFFFD, wrap_seg}, stack_top, routine, true},
        {"the escape wraps, another routine asked for", {0xFFFD, wrap_seg}, stack_top, other, false},
        {"the frame wraps", machine->vector(routine_vector), 0x0004, routine, true},
        {"the frame wraps, another routine asked for", machine->vector(routine_vector), 0x0004, other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine->set_vector(routine_vector, c.vector);
        r.sp = c.sp;
        machine->memory().fill(stack_seg, std::uint16_t(c.sp - 6), 2, 0xAA);
        machine->memory().fill(stack_seg, std::uint16_t(c.sp - 4), 4, 0xAA);
        r.flags = flag::interrupt | flag::carry;
        EXPECT_EQ(machine->call_host_routine_in_place(routine_vector, c.asked, 2), c.taken);
        const auto frame = machine->memory().read_words<3>(stack_seg, std::uint16_t(c.sp - 6));
        if (c.taken) {
            EXPECT_EQ((FarPtr{frame[0], frame[1]}), machine->stop_address());
            EXPECT_EQ(frame[2], flag::fixed_ones | flag::interrupt | flag::carry) << "the second call pushes them as popped";
            EXPECT_EQ(r.flags, flag::fixed_ones | flag::interrupt | flag::carry);
        } else {
            EXPECT_EQ(frame[0], 0xAAAA) << "nothing written";
            EXPECT_EQ(r.flags, flag::interrupt | flag::carry);
        }
        EXPECT_EQ(r.sp, c.sp);
    }
}

// Host code's IRET (the library's service entry returns through it) leaves
// what the processor's IRET instruction leaves, a trap flag that makes the
// next instruction a single step included.
TEST(HostIret, LeavesWhatTheIretInstructionLeaves) {
    struct Case {
        const char* what;
        std::uint16_t sp;
        std::uint16_t popped_flags;
    };
    const Case cases[] = {
        {"carry and interrupts on", 0x0800, flag::fixed_ones | flag::interrupt | flag::carry},
        {"bits that hold no state set, and cleared fixed ones", 0x0800, 0x0FFF & ~flag::trap},
        {"the trap flag", 0x0800, flag::fixed_ones | flag::trap},
        {"a frame that wraps at the stack segment's end", 0xFFFE, flag::fixed_ones | flag::zero},
    };
    constexpr std::uint16_t back_seg = 0x2000, back_at = 0x0100, iret_seg = 0x4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Registers after[2];
        int traps[2] = {0, 0};
        for (const bool instruction : {false, true}) {
            auto machine = std::make_unique<Machine>();
            Registers& r = machine->regs();
            int& trapped = traps[instruction];
            machine->set_vector(0x01, machine->add_rom_routine(rom_entry::bios_first + 0x43, "single step",
                                                               [&trapped](Machine&) { ++trapped; }));
            r.ss = stack_seg;
            r.sp = c.sp;
            r.flags = flag::fixed_ones | flag::carry;
            machine->memory().write_words(stack_seg, c.sp, back_at, back_seg, c.popped_flags);
            std::vector<std::uint8_t> back = {0x90};  // nop, then the stop entry
            for (const auto byte : host_escape(rom_entry::stop)) back.push_back(byte);
            machine->memory().write_block(back_seg, back_at, back);
            if (instruction) {
                machine->memory().write8(iret_seg, 0, 0xCF);
                r.cs = iret_seg;
                r.ip = 0;
                machine->cpu().execute();
            } else {
                machine->iret();
            }
            after[instruction] = r;
            machine->run();
        }
        for (const auto& [name, host, core] :
             {std::tuple{"IP", after[0].ip, after[1].ip}, {"CS", after[0].cs, after[1].cs},
              {"SP", after[0].sp, after[1].sp}, {"FLAGS", after[0].flags, after[1].flags}})
            EXPECT_EQ(host, core) << name;
        EXPECT_EQ(traps[0], traps[1]) << "single steps behind the IRET";
    }
}
