// The DOS call routine and the library's critical-error and Ctrl-Break
// handlers: DOS failures become BASIC error numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/dos/dos.hpp"
#include "platform/interrupt_frame.hpp"
#include "runtime/dispatch/dos_call.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

TEST(ErrorTranslation, DosCodes) {
    // The index is the DOS code: 2 (file not found) gives 53, 3 (path not found) gives 76, 5
    // (access denied) gives 75 and 8 (not enough memory) gives 7. Codes without an error number of
    // their own give 51.
    const std::uint16_t expected[] = {51, 51, 53, 76, 67, 75, 51, 51, 7, 51, 51, 51, 51, 51, 51, 53, 75, 74, 53, 51, 51};
    for (std::uint16_t code = 0; code < std::size(expected); ++code)
        EXPECT_EQ(runtime::dos_error_number(code), expected[code]) << "DOS code " << code;
    // The largest possible code must not index past the table; it gets 51 like other codes beyond
    // the end.
    EXPECT_EQ(runtime::dos_error_number(0xFFFF), 51);
}

TEST(ErrorTranslation, CriticalCodes) {
    // Sixteen entries, one for each value of the low 4 bits of DI. Code 0 (write-protected) gives
    // 70 and code 2 (drive not ready) gives 71.
    const std::uint16_t expected[] = {70, 57, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
    for (std::uint16_t code = 0; code < std::size(expected); ++code)
        EXPECT_EQ(runtime::critical_error_number(code), expected[code]) << "critical code " << code;
}

// A DOS call made from a program, with DOS replaced by `dos` for the call.
struct DosOutcome {
    // The error number is kept from three places, the routine's return value, AX and the work
    // area, because callers may look at any of them and they have to agree.
    std::uint16_t result = 0, ax = 0, err_code = 0, crit_error = 0;
    bool carry = false;
};

DosOutcome call_dos(platform::HostRoutine dos) {
    test_support::Palmtop palmtop;
    auto& machine = *palmtop.machine;
    // The replacement becomes a routine in the machine with an address of its own, so that vector
    // 21h can point to it like to the real DOS.
    const platform::FarPtr fake = machine.add_rom_routine(platform::HostEntryId(0x2FF0), "test DOS", std::move(dos));
    DosOutcome outcome;
    basic::ProgramDefinition definition("DOS.COM");
    test_support::run_program(palmtop, definition, [&](Basic& b) {
        const platform::FarPtr real_dos = machine.vector(0x21);
        // The vector is changed just around the one call, so that the start and the end of the
        // program still use the real DOS.
        machine.set_vector(0x21, fake);
        outcome.result = runtime::dos_call(palmtop.library.runtime());
        machine.set_vector(0x21, real_dos);
        outcome.ax = b.regs().ax;
        outcome.carry = b.regs().carry();
        outcome.err_code = b.word(wa::err_code);
        outcome.crit_error = b.word(wa::crit_error);
        // The failure was provoked on purpose and already copied out; clearing the number keeps it
        // from being acted on in the rest of the run.
        b.set_word(wa::err_code, 0);
    });
    return outcome;
}

// DOS asks the critical-error handler (DI = code) and reports what DOS would.
platform::HostRoutine critical_then(std::uint16_t critical_code, bool carry, std::uint16_t ax) {
    // Captures by value because the routine runs after critical_then has returned and its
    // parameters are gone.
    return [=](platform::Machine& m) {
        m.regs().di = critical_code;
        // Goes through vector 24h, so it is the library's own handler that records the code and
        // answers, as when a real device fails.
        m.call_interrupt(0x24);
        EXPECT_EQ(m.regs().al(), 0) << "the handler answers ignore";
        m.regs().ax = ax;
        // The return from an interrupt restores the caller's flags, so carry has to be set in the
        // flags that will be returned.
        platform::set_returned_flag(m, platform::flag::carry, carry);
    };
}

TEST(DosCall, SuccessLeavesDosResults) {
    const auto outcome = call_dos([](platform::Machine& m) {
        m.regs().ax = 0x1234;
        platform::set_returned_flag(m, platform::flag::carry, false);
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.ax, 0x1234);
    EXPECT_FALSE(outcome.carry);
    EXPECT_EQ(outcome.err_code, 0);
}

TEST(DosCall, FailuresBecomeErrorNumbers) {
    struct Row {
        const char* name;
        platform::HostRoutine dos;
        std::uint16_t error;
    };
    // A recorded critical error outranks what DOS reports. In the write-protected row AX = 13h
    // alone would give 51, but critical code 0 makes it 70. The out-of-paper row fails with 27
    // although carry is clear, and FF02h is cut to 2, which gives 71 and not the 75 that AX = 5
    // stands for.
    const Row rows[] = {
        {"DOS code 2 (file not found)",
         [](platform::Machine& m) {
             m.regs().ax = 2;
             platform::set_returned_flag(m, platform::flag::carry, true);
         },
         53},
        {"DOS code above the table", [](platform::Machine& m) {
             m.regs().ax = 0x53;
             platform::set_returned_flag(m, platform::flag::carry, true);
         },
         51},
        {"critical code 0 (write-protected) with carry", critical_then(0x0000, true, 0x0013), 70},
        {"critical code 9 (out of paper), answered ignore, no carry", critical_then(0x0009, false, 0), 27},
        {"only the low 4 bits of DI count", critical_then(0xFF02, true, 5), 71},
    };
    for (const Row& row : rows) {
        const auto outcome = call_dos(row.dos);
        EXPECT_EQ(outcome.result, row.error) << row.name;
        EXPECT_EQ(outcome.ax, row.error) << row.name;
        EXPECT_TRUE(outcome.carry) << row.name;
        EXPECT_EQ(outcome.err_code, row.error) << row.name;
    }
}

TEST(DosCall, ClearsTheCriticalRecordBeforeTheCall) {
    const auto outcome = call_dos([](platform::Machine& m) {
        const auto& r = m.regs();
        // Looked at from inside the replaced DOS, which is the moment between the clearing and any
        // new critical error. A record left from an earlier call would turn a good call into a
        // failure. The work area is reached through SS.
        EXPECT_EQ(m.memory().read16(r.ss, wa::crit_error), 0);
        platform::set_returned_flag(m, platform::flag::carry, false);
    });
    EXPECT_EQ(outcome.result, 0);
}

// DOS itself: a call on a name in line_buffer, with `prepare` run first.
std::uint16_t real_dos_call(std::uint16_t ax, const char* name,
                            const std::function<void(platform::Machine&)>& prepare = {}) {
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition("FILES.COM");
    std::uint16_t result = 0;
    test_support::run_program(palmtop, definition, [&](Basic& b) {
        // Runs inside the started program, just before the call, so an injected fault does not hit
        // the loading of the program.
        if (prepare) prepare(*palmtop.machine);
        // The loop includes strlen itself, so the closing zero is copied as well; DOS needs it to
        // find the end of the name.
        for (std::size_t i = 0; i <= std::strlen(name); ++i)
            b.set_byte(std::uint16_t(wa::line_buffer + i), std::uint8_t(name[i]));
        auto& r = b.regs();
        r.dx = wa::line_buffer;
        // For the create call CX holds the file attributes, and 0 means an ordinary file. The open
        // call does not need it.
        r.cx = 0;
        r.ax = ax;
        result = runtime::dos_call(palmtop.library.runtime());
        b.set_word(wa::err_code, 0);
    });
    return result;
}

TEST(DosCall, OpeningAMissingFileIsError53) { EXPECT_EQ(real_dos_call(0x3D00, "C:MISSING.TXT"), 53); }

TEST(DosCall, AWriteProtectedDiskIsError70) {
    // Function 3Ch creates a file and so has to write to the disk, which is where the injected
    // error strikes.
    EXPECT_EQ(real_dos_call(0x3C00, "C:NEW.TXT",
                            [](platform::Machine& m) {
                                m.dos().files().inject_critical_error('C', platform::critical_code::write_protected);
                            }),
              70);
}

TEST(LibraryInterrupts, CriticalErrorIsRecordedAndCtrlBreakIgnored) {
    basic::ProgramDefinition definition("INT.COM");
    std::uint16_t recorded = 0, answer = 0xFFFF, sp_before = 0, sp_after = 0;
    test_support::run_program(definition, [&](Basic& b) {
        // Only the low 4 bits of 010Ch count, giving 0Ch. The record holds one more than the code,
        // 0Dh, so that code 0 can be told from the cleared record.
        b.regs().di = 0x010C;
        // Fills AL with ones, so that the 0 expected afterwards, which means ignore, must come
        // from the handler.
        b.regs().ax = 0xFFFF;
        b.interrupt(0x24);
        recorded = b.word(wa::crit_error);
        answer = b.regs().al();
        b.set_word(wa::crit_error, 0);
        // An unchanged SP shows that the Ctrl-Break handler simply returned to the program and
        // left nothing on the stack.
        sp_before = b.regs().sp;
        b.interrupt(0x23);
        sp_after = b.regs().sp;
    });
    EXPECT_EQ(recorded, 0x0D);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(sp_after, sp_before);
}

}  // namespace
