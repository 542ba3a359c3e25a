// A C++ program's service call taken in place (the INT 62h, the dispatcher
// and the service's escape in one step) leaves what the processor leaves
// when it executes them: every register and flag, every byte of memory (the
// frame below the stack among them), the console and the instruction count.
// Where a program has hooked vector 62h or changed the dispatcher, the table
// or a service's escape, or where an interrupt or a single step comes in on
// the way, the INT is executed, and what that sees is what it sees without
// the in-place path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/dispatch/library_layout.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;

namespace {
namespace layout = runtime::library_layout;

// What a call leaves that anything could see.
struct MachineState {
    platform::Registers registers;
    std::uint64_t instructions = 0;
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(platform::memory_size);
    std::string transcript;
    std::vector<std::string> seen;  // what the test's own interrupt routines saw, in order

    // The first difference from `other`, or "".
    std::string difference(const MachineState& other) const {
        const platform::Registers& a = registers;
        const platform::Registers& b = other.registers;
        const std::pair<const char*, std::uint16_t> fields[][2] = {
            {{"AX", a.ax}, {"", b.ax}}, {{"BX", a.bx}, {"", b.bx}}, {{"CX", a.cx}, {"", b.cx}},
            {{"DX", a.dx}, {"", b.dx}}, {{"SP", a.sp}, {"", b.sp}}, {{"BP", a.bp}, {"", b.bp}},
            {{"SI", a.si}, {"", b.si}}, {{"DI", a.di}, {"", b.di}}, {{"ES", a.es}, {"", b.es}},
            {{"CS", a.cs}, {"", b.cs}}, {{"SS", a.ss}, {"", b.ss}}, {{"DS", a.ds}, {"", b.ds}},
            {{"IP", a.ip}, {"", b.ip}}, {{"FLAGS", a.flags}, {"", b.flags}},
        };
        for (const auto& field : fields)
            if (field[0].second != field[1].second)
                return std::string(field[0].first) + " " + std::to_string(field[0].second) + " against " +
                       std::to_string(field[1].second);
        if (instructions != other.instructions)
            return "instruction count " + std::to_string(instructions) + " against " + std::to_string(other.instructions);
        for (std::size_t at = 0; at < memory.size(); ++at)
            if (memory[at] != other.memory[at])
                return "memory at linear " + std::to_string(at) + ": " + std::to_string(memory[at]) + " against " +
                       std::to_string(other.memory[at]);
        if (transcript != other.transcript) return "console: \"" + transcript + "\" against \"" + other.transcript + "\"";
        if (seen != other.seen) return "the interrupt routines saw " + std::to_string(seen.size()) + " entries against " +
                                       std::to_string(other.seen.size());
        return "";
    }
};

// How the call under test is made.
enum class Way {
    binding,   // by the binding (Basic::call), which takes it in place where it can
    in_place,  // by the machine's in-place INT, where it takes it; executed where it does not
    executed,  // by the processor core from the same bytes
};

struct Call {
    std::uint8_t service = 0;
    std::vector<std::uint8_t> inline_operands;
};

using Arrange = std::function<void(basic::Basic&, std::vector<std::string>& seen)>;

// A machine with KTRUN resident and a program T whose body runs `arrange`,
// then the call, then keeps the state; a call that ends the program leaves
// the state as the program's end leaves it.
struct CallRun {
    Palmtop palmtop;
    MachineState state;
    std::uint64_t instructions_from = 0;
    bool taken_in_place = false;

    void keep_state() {
        platform::Machine& m = *palmtop.machine;
        state.registers = m.regs();
        state.instructions = m.instructions_executed() - instructions_from;
        m.memory().read_linear(0, state.memory);
        state.transcript = palmtop.transcript();
    }

    CallRun(Way way, const Call& call, const Arrange& arrange) {
        bool kept = false;
        palmtop.programs.add(basic::ProgramDefinition("T.COM"), [&](basic::Basic& b) {
            arrange(b, state.seen);
            instructions_from = b.machine().instructions_executed();
            std::vector<std::uint8_t> code = {0xCD, 0x62, call.service};
            code.insert(code.end(), call.inline_operands.begin(), call.inline_operands.end());
            switch (way) {
            case Way::binding: b.call(call.service, call.inline_operands); break;
            case Way::executed: b.run_code(code); break;
            case Way::in_place: {
                // the bytes and the hand-back behind them as run_code places them
                const auto escape = platform::host_escape(platform::rom_entry::stop);
                code.insert(code.end(), escape.begin(), escape.end());
                b.memory().write_block(b.code_seg(), b.window(), code);
                b.regs().cs = b.code_seg();
                b.regs().ip = b.window();
                taken_in_place = b.machine().run_int_in_place(0x62);
                b.machine().run();
                break;
            }
            }
            keep_state();
            kept = true;
        });
        palmtop.run("KTRUN");
        palmtop.run("T");
        if (!kept) keep_state();
    }
};

void push_int(basic::Basic& b, std::int16_t value) {
    b.regs().ax = std::uint16_t(value);
    b.call(0x8E);
}

struct Case {
    const char* what;
    Call call;
    Arrange arrange;
};

TEST(ServiceCallInPlace, LeavesWhatTheExecutedCallLeaves) {
    const auto two_reals = [](basic::Basic& b, std::vector<std::string>&) {
        push_int(b, 3);
        push_int(b, -2);
    };
    const Case cases[] = {
        {"fp_swap: a plain IRET", {0x96, {}}, two_reals},
        {"fp_compare: the flags come back", {0x9E, {}}, two_reals},
        {"push_int with the caller's carry and direction flags set", {0x8E, {}},
         [](basic::Basic& b, std::vector<std::string>&) {
             b.regs().ax = 7;
             b.regs().flags |= platform::flag::carry | platform::flag::direction;
         }},
        {"on_error_goto: an inline word", {0x2A, {0xFF, 0xFF}}, [](basic::Basic&, std::vector<std::string>&) {}},
        {"on_goto with selector 0: behind the inline table", {0x2C, {0x01, 0x00, 0x00, 0x07}},
         [](basic::Basic& b, std::vector<std::string>&) { b.regs().ax = 0; }},
        {"instat: the keyboard BIOS inside", {0x63, {}}, [](basic::Basic&, std::vector<std::string>&) {}},
        {"fp_div by zero: the error report and the program's end", {0x9B, {}},
         [](basic::Basic& b, std::vector<std::string>&) {
             push_int(b, 0);
             push_int(b, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CallRun executed(Way::executed, c.call, c.arrange);
        for (const Way way : {Way::binding, Way::in_place}) {
            const CallRun run(way, c.call, c.arrange);
            EXPECT_EQ(run.state.difference(executed.state), "") << (way == Way::binding ? "binding" : "in place");
            if (way == Way::in_place) {
                EXPECT_TRUE(run.taken_in_place);
            }
        }
    }
}

// A guest routine at 0050:0000 that counts the calls through vector 62h at
// 0050:0010 and goes on to the library's dispatcher.
constexpr std::uint16_t hook_seg = 0x0050, hook_count = 0x0010;

void hook_vector_62h(basic::Basic& b) {
    const platform::FarPtr dispatcher = b.machine().vector(0x62);
    const std::uint8_t hook[] = {0x2E, 0xFF, 0x06, hook_count, 0x00,  // inc word [cs:0010h]
                                 0xEA, std::uint8_t(dispatcher.offset), std::uint8_t(dispatcher.offset >> 8),
                                 std::uint8_t(dispatcher.segment), std::uint8_t(dispatcher.segment >> 8)};
    b.memory().write_block(hook_seg, 0, hook);
    b.memory().write16(hook_seg, hook_count, 0);
    b.machine().set_vector(0x62, {0x0000, hook_seg});
}

// Routine R on vector `number` records where each entry returns to.
void record_entries(basic::Basic& b, std::uint8_t number, platform::HostEntryId id, std::vector<std::string>& seen) {
    b.machine().set_vector(number, b.machine().add_rom_routine(id, "recorder", [&seen, number](platform::Machine& m) {
        const platform::FarPtr back = m.memory().read_far(m.regs().ss, m.regs().sp);
        seen.push_back(std::to_string(number) + "@" + std::to_string(back.segment) + ":" + std::to_string(back.offset));
    }));
}

std::uint16_t library_seg(basic::Basic& b) { return b.machine().vector(0x62).segment; }

// Where the call is taken in place and where it is executed; either way it leaves the same.
TEST(ServiceCallInPlace, IsExecutedWhereAProgramOrADeviceCouldTellTheDifference) {
    constexpr std::uint8_t swap = 0x96, neg = 0x9D;
    // A NOP in front of the dispatcher's escape, which moves one byte up (into the gap before the table).
    const auto nop_before_dispatcher = [](basic::Basic& b) {
        const auto escape = platform::host_escape(runtime::library_entry::dispatcher);
        b.memory().write8(library_seg(b), layout::dispatcher, 0x90);
        b.memory().write_block(library_seg(b), layout::dispatcher + 1, escape);
    };
    struct Condition {
        const char* what;
        bool in_place;
        Arrange arrange;
        std::function<bool(const MachineState&)> sign_of_the_detour = {};
    };
    const auto hook_counted_one = [](const MachineState& s) {
        return s.memory[platform::linear(hook_seg, hook_count)] == 1;
    };
    const auto routine_entered = [](const MachineState& s) { return !s.seen.empty(); };
    const Condition conditions[] = {
        {"nothing in the way", true, [](basic::Basic&, std::vector<std::string>&) {}},
        {"vector 62h hooked", false, [](basic::Basic& b, std::vector<std::string>&) { hook_vector_62h(b); },
         hook_counted_one},
        {"the table entry of fp_swap leads to fp_neg's escape", false,
         [](basic::Basic& b, std::vector<std::string>&) {
             b.memory().write16(library_seg(b), std::uint16_t(layout::service_table + 2 * swap),
                                std::uint16_t(layout::service_stubs + 4 * neg));
         }},
        {"fp_swap's escape names fp_neg", false,
         [](basic::Basic& b, std::vector<std::string>&) {
             b.memory().write16(library_seg(b), std::uint16_t(layout::service_stubs + 4 * swap + 2),
                                std::uint16_t(runtime::library_entry::service_first + neg));
         }},
        {"the dispatcher's first byte a NOP", false,
         [&](basic::Basic& b, std::vector<std::string>&) { nop_before_dispatcher(b); }},
        {"vector 62h straight at the dispatcher's escape one byte up", true,
         [&](basic::Basic& b, std::vector<std::string>&) {
             nop_before_dispatcher(b);
             b.machine().set_vector(0x62, {std::uint16_t(layout::dispatcher + 1), library_seg(b)});
         }},
        {"an interrupt waiting with IF clear, let in when the dispatcher sets IF", false,
         [](basic::Basic& b, std::vector<std::string>& seen) {
             record_entries(b, 0x0B, platform::rom_entry::bios_first + 0x50, seen);
             b.regs().flags &= std::uint16_t(~platform::flag::interrupt);
             b.machine().request_interrupt(0x0B);
         },
         routine_entered},
        {"single steps", false,
         [](basic::Basic& b, std::vector<std::string>& seen) {
             record_entries(b, 0x01, platform::rom_entry::bios_first + 0x51, seen);
             b.regs().flags |= platform::flag::trap;
             b.machine().cpu().flags_changed();
         },
         routine_entered},
    };
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.what);
        const Arrange arrange = [&](basic::Basic& b, std::vector<std::string>& seen) {
            push_int(b, 3);
            push_int(b, -2);
            c.arrange(b, seen);
        };
        const CallRun executed(Way::executed, {swap, {}}, arrange);
        for (const Way way : {Way::binding, Way::in_place}) {
            const CallRun run(way, {swap, {}}, arrange);
            EXPECT_EQ(run.state.difference(executed.state), "") << (way == Way::binding ? "binding" : "in place");
            if (way == Way::in_place) {
                EXPECT_EQ(run.taken_in_place, c.in_place);
            }
        }
        if (c.sign_of_the_detour) {
            EXPECT_TRUE(c.sign_of_the_detour(executed.state)) << "the executed call went the way the case means";
        }
    }
}

}  // namespace
