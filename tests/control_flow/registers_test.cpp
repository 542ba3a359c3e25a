// REG, REG() and CALL INTERRUPT through the register block.
#include <gtest/gtest.h>

#include <array>

#include "basic/error_trapping.hpp"
#include "platform/interrupt_frame.hpp"
#include "basic/registers.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;
using basic::Real;

// Runs small BASIC programs on a simulated machine and checks the ten-word register block that
// set_register, reg and call_interrupt share. Most tests copy values into locals inside the
// program body and compare them once run_program has returned. Errors arrive as BASIC error
// numbers, through trapped_error or through a handler set up the same way. The interrupt tests
// point a vector at a host routine or at guest bytes before the call, so both sides of it can be
// observed.
constexpr std::uint8_t test_vector = 0xF1;

// Runs `body`, trapping errors; answers the error number (0 for none).
std::uint16_t trapped_error(const std::function<void(Basic&)>& body, test_support::Palmtop* on = nullptr) {
    test_support::Palmtop own;
    test_support::Palmtop& palmtop = on ? *on : own;
    basic::ProgramDefinition definition("REG.COM");
    // on_error_goto and trap_errors must be given the same handler, so it is taken from the
    // definition once, before the program runs.
    const basic::ErrorHandler handler = definition.error_handler();
    std::uint16_t err = 0;
    test_support::run_program(palmtop, definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        // The second lambda runs only when body raises an error, so err keeps its 0 for a body
        // that succeeds.
        basic::trap_errors(handler, [&] { body(b); }, [&] {
            err = basic::err(b);
            basic::resume(b);
        });
    });
    return err;
}

TEST(Registers, SetAndReadBack) {
    std::array<std::uint16_t, 10> seen{};
    EXPECT_EQ(trapped_error([&](Basic& b) {
        // Each register gets its own value, 100 to 900, so a write that landed in a neighbour's
        // slot would show.
        for (std::uint16_t n = 1; n <= 9; ++n) basic::set_register(b, n, Real::integer(std::int16_t(n * 100)));
        // Replaces the 100 in register 1. As a 16-bit word -1 is FFFFh, the same bits as 65535.
        basic::set_register(b, 1, Real::integer(-1));
        // Reading begins at 0, which set_register refuses but reg accepts; that word is only read,
        // not compared.
        for (std::uint16_t n = 0; n <= 9; ++n) seen[n] = basic::reg(b, n);
    }), 0);
    EXPECT_EQ(seen[1], 0xFFFF) << "-1 gives FFFFh";
    for (std::uint16_t n = 2; n <= 9; ++n) EXPECT_EQ(seen[n], n * 100) << "REG " << n;
}

TEST(Registers, BadNumbersAndValues) {
    struct Row {
        const char* name;
        std::function<void(Basic&)> body;
        std::uint16_t error;
    };
    // Error 5 answers a bad register or interrupt number, error 6 a value that does not fit 16
    // bits. Real::integer is given 16-bit values here, so larger ones are computed: 256 * 256 is
    // 65536, less 1 is 65535, and -32768 - 1 is -32769.
    const Row rows[] = {
        {"REG 0 cannot be set", [](Basic& b) { basic::set_register(b, 0, Real::integer(1)); }, 5},
        {"REG 10 cannot be set", [](Basic& b) { basic::set_register(b, 10, Real::integer(1)); }, 5},
        {"REG(10) cannot be read", [](Basic& b) { basic::reg(b, 10); }, 5},
        {"REG(0) can be read", [](Basic& b) { basic::reg(b, 0); }, 0},
        {"65535 fits a register", [](Basic& b) { basic::set_register(b, 2, Real::integer(256) * Real::integer(256) - Real::integer(1)); }, 0},
        {"65536 does not",
         [](Basic& b) { basic::set_register(b, 2, Real::integer(256) * Real::integer(256)); }, 6},
        {"-32769 does not", [](Basic& b) { basic::set_register(b, 2, Real::integer(-32768) - Real::integer(1)); }, 6},
        {"CALL INTERRUPT 256", [](Basic& b) { basic::call_interrupt(b, 256); }, 5},
    };
    // No Palmtop is passed, so each row gets a new one and an error in one row cannot disturb the
    // next.
    for (const Row& row : rows) EXPECT_EQ(trapped_error(row.body), row.error) << row.name;
}

TEST(Registers, TheValueIsPoppedAlsoWhenItFails) {
    basic::ProgramDefinition definition("POP.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    std::uint64_t fac = 0;
    std::uint16_t err = 0;
    test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        // This 5 lies under the 65536 that set_register takes and rejects. If the failing path
        // left its operand behind, FAC would show 65536 instead.
        Real::integer(5).push(b);
        basic::trap_errors(handler, [&] { basic::set_register(b, 3, Real::integer(256) * Real::integer(256)); }, [&] {
            err = basic::err(b);
            basic::resume(b);
        });
        // Joins four words, lowest first, into the bits of a double. 5 is 1.25 * 2^2, so the
        // exponent field is 1023 + 2 = 401h and the top word is 4014h.
        for (unsigned k = 0; k < 4; ++k) fac |= std::uint64_t(b.word(std::uint16_t(wa::fac + 2 * k))) << (16 * k);
    });
    EXPECT_EQ(err, 6);
    EXPECT_EQ(fac, 0x4014'0000'0000'0000u) << "FAC is the 5 below the value that failed";
}

TEST(CallInterrupt, RegistersGoInAndComeOut) {
    test_support::Palmtop palmtop;
    auto& machine = *palmtop.machine;
    std::array<std::uint16_t, 10> seen_in{}, block_during{}, block_after{};
    struct Caller {
        std::uint16_t bx, cx, si, di, bp;
    } after{};
    std::uint16_t ax_after = 0, dx_after = 0, es_after = 0, ds_after = 0, data_seg = 0;
    // The routine writes to the locals above by reference, so they have to outlive the run. The
    // far address returned here is what the vector is set to later.
    const platform::FarPtr routine =
        machine.add_rom_routine(platform::HostEntryId(0x2FF0), "test interrupt routine", [&](platform::Machine& m) {
            auto& r = m.regs();
            // The leading 0 fills slot 0, so the indexes match the block: 1 is AX, 5 is SI, 9 is
            // ES.
            seen_in = {0, r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es};
            // The block is reached through SS because DS and ES already hold 1008h and 1009h,
            // loaded from the block itself.
            for (std::uint16_t n = 0; n < 10; ++n)
                block_during[n] = m.memory().read16(r.ss, std::uint16_t(wa::register_block + 2 * n));
            // Every register leaves with a value it did not have on entry, so a slot that was not
            // stored back is noticed.
            r.ax = 0xA1A1, r.bx = 0xB1B1, r.cx = 0xC1C1, r.dx = 0xD1D1;
            r.si = 0x5151, r.di = 0xD7D7, r.bp = 0xB7B7, r.ds = 0x0DDD, r.es = 0x0EEE;
            platform::set_returned_flag(m, platform::flag::carry, true);
        });
    basic::ProgramDefinition definition("INT.COM");
    test_support::run_program(palmtop, definition, [&](Basic& b) {
        // Must be noted before the call, since the routine puts 0DDDh into DS and the last check
        // wants the program's own segment back.
        data_seg = b.regs().ds;
        machine.set_vector(test_vector, routine);
        const std::uint16_t in[] = {0, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008, 0x1009};
        // The block is filled directly rather than by set_register, which would refuse slot 0.
        for (std::uint16_t n = 0; n < 10; ++n) b.set_word(std::uint16_t(wa::register_block + 2 * n), in[n]);
        auto& r = b.regs();
        // These differ from the block's values for the same registers, so a caller's value that
        // was not restored can be told from a loaded one.
        r.bx = 0x0B0B, r.cx = 0x0C0C, r.si = 0x0505, r.di = 0x0D0D;
        basic::call_interrupt(b, test_vector);
        after = {r.bx, r.cx, r.si, r.di, r.bp};
        ax_after = r.ax, dx_after = r.dx, es_after = r.es, ds_after = r.ds;
        for (std::uint16_t n = 0; n < 10; ++n) block_after[n] = b.word(std::uint16_t(wa::register_block + 2 * n));
    });
    EXPECT_EQ(seen_in, (std::array<std::uint16_t, 10>{0, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007,
                                                       0x1008, 0x1009}));
    // During the call, slots 3, 5 and 6 no longer hold 1003h, 1005h and 1006h: their values have
    // been loaded, and the space keeps the caller's CX, SI and DI. Afterwards slot 3 holds the
    // routine's C1C1h.
    EXPECT_EQ(block_during[3], 0x0C0C) << "the caller's CX parked in the block";
    EXPECT_EQ(block_during[5], 0x0505) << "SI parked";
    EXPECT_EQ(block_during[6], 0x0D0D) << "DI parked";
    EXPECT_EQ(block_after[1], 0xA1A1);
    EXPECT_EQ(block_after[2], 0xB1B1);
    EXPECT_EQ(block_after[3], 0xC1C1);
    EXPECT_EQ(block_after[7], 0xB7B7);
    EXPECT_EQ(block_after[8], 0x0DDD);
    EXPECT_EQ(block_after[9], 0x0EEE);
    EXPECT_TRUE(block_after[0] & platform::flag::carry) << "FLAGS as the routine returned them";
    EXPECT_FALSE(block_after[0] & platform::flag::interrupt) << "the frame had interrupts off";
    EXPECT_EQ(after.bx, 0x0B0B);
    EXPECT_EQ(after.cx, 0x0C0C);
    EXPECT_EQ(after.si, 0x0505);
    EXPECT_EQ(after.di, 0x0D0D);
    // AX, DX and ES stay as the routine left them; BX, CX, SI, DI and DS come back as the program
    // had them.
    EXPECT_EQ(ax_after, 0xA1A1);
    EXPECT_EQ(dx_after, 0xD1D1);
    EXPECT_EQ(es_after, 0x0EEE);
    EXPECT_EQ(ds_after, data_seg);
}

TEST(CallInterrupt, RunsGuestCodeThroughTheVector) {
    test_support::Palmtop palmtop;
    std::uint16_t ax = 0, dx = 0;
    basic::ProgramDefinition definition("GUEST.COM");
    const std::uint16_t code = definition.variable(8);
    test_support::run_program(palmtop, definition, [&](Basic& b) {
        // mov ax,1234h; mov dx,5678h; iret
        const std::uint8_t routine[] = {0xB8, 0x34, 0x12, 0xBA, 0x78, 0x56, 0xCF};
        b.memory().write_block(b.regs().ds, code, routine);
        // The bytes lie in the program's data segment, so the vector is their offset paired with
        // DS. The closing IRET takes back the return address and flags the interrupt pushed, which
        // brings control behind the call.
        b.machine().set_vector(test_vector, {code, b.regs().ds});
        basic::call_interrupt(b, test_vector);
        ax = basic::reg(b, 1);
        dx = basic::reg(b, 4);
    });
    EXPECT_EQ(ax, 0x1234);
    EXPECT_EQ(dx, 0x5678);
}

TEST(CallInterrupt, TheLibrarysOwnHandlers) {
    // CALL INTERRUPT 0 stands in the library's own code: the division
    // handler lets it go on.  CALL INTERRUPT 4 is the overflow error of the
    // CALL INTERRUPT statement.
    EXPECT_EQ(trapped_error([](Basic& b) { basic::call_interrupt(b, 0x00); }), 0);
    EXPECT_EQ(trapped_error([](Basic& b) { basic::call_interrupt(b, 0x23); }), 0);
    std::uint16_t sp_before = 0, sp_handler = 0, cs = 0, code_seg = 0;
    basic::ProgramDefinition definition("INT4.COM");
    const basic::ErrorHandler handler = definition.error_handler();
    test_support::run_program(definition, [&](Basic& b) {
        code_seg = b.code_seg();
        basic::on_error_goto(b, handler);
        sp_before = b.regs().sp;
        basic::trap_errors(handler, [&] { basic::call_interrupt(b, 0x04); }, [&] {
            sp_handler = b.regs().sp;
            // Has to be read while the handler is running. Had no error been raised, cs and
            // sp_handler would stay 0 and the checks below would fail.
            cs = b.word(wa::on_error_cs);
            EXPECT_EQ(basic::err(b), 6);
            basic::resume(b);
        });
    });
    EXPECT_EQ(sp_handler, sp_before) << "the library's own frame is gone";
    EXPECT_EQ(cs, code_seg) << "the error belongs to the program's call";
}

}  // namespace
