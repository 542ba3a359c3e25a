/*
 * Makes DOS requests fail at the device and follows what happens through interrupt 24h: what the
 * handler is told, and what its answer does to the interrupted call. The faults come from a
 * write-protected card, an empty slot, a missing printer and errors injected into the file layer.
 * CriticalHandler stands in for a program's handler, recording each call and giving queued
 * answers. Files that a test needs intact are made before the handler goes in or the fault is set,
 * so the recorded calls belong to the requests under test.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {
constexpr HostEntryId handler_entry = 0x2F00;

// A program's interrupt 24h handler: it notes what DOS passed and answers as told (fail when not told).
struct CriticalHandler {
    // What DOS hands to the handler: flags from AH, the drive from AL with 0 for A:, the error
    // code from DI, and the AX of the interrupted int 21h call.
    struct Call {
        std::uint8_t flags = 0, drive = 0;
        std::uint16_t code = 0, caller_ax = 0;
    };
    std::vector<Call> calls;
    // Taken from the front, one for each call. Once empty the answer is 3, fail, so a retry that
    // meets the same error again ends instead of looping.
    std::deque<std::uint8_t> answers;
    // Runs after the call is recorded and before the answer is given, so it can count the calls so
    // far and mend the fault in time for a retry.
    std::function<void()> on_call;

    void install(Machine& machine) {
        // The routine keeps a pointer to this object, so the handler must stay where it is for as
        // long as the machine can raise interrupt 24h.
        machine.set_vector(0x24, machine.add_rom_routine(handler_entry, "test critical-error handler", [this](Machine& m) {
            auto& r = m.regs();
            // IP, CS and flags of interrupt 24h take the first six bytes at SP; the caller's
            // registers follow, AX first.
            calls.push_back({r.ah(), r.al(), r.di, m.memory().read16(r.ss, std::uint16_t(r.sp + 6))});
            if (on_call) on_call();
            std::uint8_t answer = 3;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            r.set_al(answer);
        }));
    }
};

constexpr std::uint8_t answer_ignore = 0, answer_retry = 1, answer_abort = 2;
// Bits of the flags in AH. A test masks out the bits it cares about, since others may be set too.
constexpr std::uint8_t writing = 0x01, ignore_allowed = 0x20, device_error = 0x80;

std::shared_ptr<MemoryCard> card_with(const std::string& name) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, 32 * 1024));
    const std::uint8_t text[] = {'o', 'k'};
    card->add_file(name, text);
    return card;
}
}  // namespace

TEST(CriticalErrors, WriteProtectedCardFailsWritesAndLetsReadsThrough) {
    MachineConfig config;
    config.card = card_with("KEEP.TXT");
    config.card->set_write_protected(true);
    Machine machine(config);
    DosClient dos(machine);

    // DOS's own handler answers fail.
    const auto refused = dos.create("A:NEW.TXT");
    EXPECT_TRUE(refused.carry);
    EXPECT_EQ(refused.ax, dos_error::failed_on_critical_error);

    CriticalHandler handler;
    handler.install(machine);
    EXPECT_TRUE(dos.remove("A:KEEP.TXT").carry);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].code, 0x00) << "write-protected";
    EXPECT_EQ(handler.calls[0].drive, 0) << "drive A:";
    // The mask checks two things at once: the write bit is set and the device bit is clear, so
    // this is a disk error.
    EXPECT_EQ(handler.calls[0].flags & (writing | device_error), writing);
    EXPECT_EQ(handler.calls[0].caller_ax, 0x4100) << "the caller's AX lies behind the handler's frame";
    const auto reading = dos.open("A:KEEP.TXT", 0);
    ASSERT_FALSE(reading.carry);
    EXPECT_EQ(dos.read(reading.ax, 5), "ok");
    EXPECT_EQ(handler.calls.size(), 1u) << "reading a protected card is no error";
    EXPECT_TRUE(machine.card_slot().card()->read_file("KEEP.TXT").has_value());
}

TEST(CriticalErrors, MissingCardIsDriveNotReadyAndRetryCanSucceed) {
    Machine machine;
    DosClient dos(machine);
    CriticalHandler handler;
    handler.install(machine);
    handler.answers = {answer_retry};
    handler.on_call = [&] {
        // Only the first call inserts the card. DOS repeats the open after the retry answer and
        // finds the file, so the program sees no error at all.
        if (handler.calls.size() == 1) machine.card_slot().insert(card_with("LATE.TXT"));
    };
    const auto opened = dos.open("A:LATE.TXT", 0);
    ASSERT_FALSE(opened.carry) << "the card went in while the handler ran; the retry found it";
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].code, 0x02) << "drive not ready";
    EXPECT_EQ(handler.calls[0].flags & writing, 0);
}

TEST(CriticalErrors, IgnoreIsOfferedForDataTransfersOnly) {
    Machine machine;
    DosClient dos(machine);
    const auto made = dos.create("MEDIA.DAT");
    dos.write(made.ax, "abcdef");
    // The read under test starts at 0. The later read gets all six bytes, which shows that the
    // ignored one did not move the file position.
    dos.seek(made.ax, 0, 0);
    CriticalHandler handler;
    handler.install(machine);

    machine.dos().files().inject_critical_error('C', 0x04);
    handler.answers = {answer_ignore};
    dos_test::Result result;
    EXPECT_EQ(dos.read(made.ax, 6, &result), "") << "an ignored media error reads nothing";
    EXPECT_FALSE(result.carry);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].code, 0x04);
    EXPECT_EQ(handler.calls[0].drive, 2) << "drive C:";
    EXPECT_TRUE(handler.calls[0].flags & ignore_allowed);
    EXPECT_EQ(dos.read(made.ax, 6), "abcdef") << "the fault was for one request";

    machine.dos().files().inject_critical_error('C', 0x08);
    handler.answers = {answer_ignore};
    const auto opened = dos.open("MEDIA.DAT", 0);
    EXPECT_TRUE(opened.carry) << "ignore is not allowed for an open, so it counts as fail";
    EXPECT_EQ(opened.ax, dos_error::failed_on_critical_error);
    // Entry 1 belongs to the open: the successful read in between raised no critical error.
    EXPECT_FALSE(handler.calls[1].flags & ignore_allowed);
}

// The program is loaded at 100h, and ten bytes of code and padding put its file name at 010Ah. The
// open fails on the empty slot, and the abort answer ends the program inside that call, before its
// own ret.
TEST(CriticalErrors, AbortEndsTheProgram) {
    Machine machine;
    CriticalHandler handler;
    handler.install(machine);
    handler.answers = {answer_abort};
    // mov ax,3D00h; mov dx,010Bh; int 21h; ret; "A:X",0 — the card slot is empty.
    machine.dos().add_builtin_file("ABORT.COM", {0xB8, 0x00, 0x3D, 0xBA, 0x0A, 0x01, 0xCD, 0x21, 0xC3, 0x90, 'A', ':',
                                                 'X', 0});
    machine.run_command("ABORT");
    EXPECT_EQ(handler.calls.size(), 1u);
    // The high byte tells how the program ended, 2 standing for a critical error; the low byte is
    // the return code, 0 here.
    EXPECT_EQ(machine.dos().last_return_code(), 0x0200) << "ended by the critical-error handler";
}

TEST(CriticalErrors, ZeroByteWritesAndThePrinterDevice) {
    Machine machine;
    DosClient dos(machine);
    const auto made = dos.create("ZERO.TXT");
    // One write reports success with 0 bytes written, and the next works normally. The host file
    // must then hold abc once, from the second write alone.
    machine.dos().files().inject_zero_byte_writes(1);
    const auto nothing = dos.write(made.ax, "abc");
    EXPECT_FALSE(nothing.carry);
    EXPECT_EQ(nothing.ax, 0);
    EXPECT_EQ(dos.write(made.ax, "abc").ax, 3);
    dos.close(made.ax);
    EXPECT_EQ(dos_test::host_file(machine.dos().drive_c().root() / "ZERO.TXT"), "abc");

    CriticalHandler handler;
    handler.install(machine);
    // Handle 4 is the printer that DOS opens for each program. With no answer queued the handler
    // says fail, which reaches the caller as carry.
    const auto printed = dos.write(4, "x");
    EXPECT_TRUE(printed.carry) << "no printer is attached";
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].code, 0x02) << "not ready";
    EXPECT_TRUE(handler.calls[0].flags & device_error);
}
