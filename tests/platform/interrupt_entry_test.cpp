// INT n into a ROM routine, from guest code and from host code: the frame
// the processor pushes, IF inside the routine, the return, and a hardware
// interrupt that the routine lets in before its IRET.  Guest code runs both
// ways: from run() and from run_from_int(), which takes the INT and the stop
// behind it itself when nothing can come in.
#include <gtest/gtest.h>

#include <memory>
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
