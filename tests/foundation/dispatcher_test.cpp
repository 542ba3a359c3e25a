/*
 * Tests how a service call reads its operands, returns to the program and fails for an unknown
 * number. The fixture tests build an interrupt frame by hand and call the runtime's frame
 * functions directly. The others run whole programs, with KTRUN started first so that the service
 * calls have a runtime to answer them.
 */
#include <gtest/gtest.h>

#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

using test_support::Palmtop;

namespace {
// A frame as int 62h leaves it: return address = the byte behind the service byte.
struct FrameFixture : ::testing::Test {
    // Must stay the first member: the two references below are initialised from it.
    Palmtop palmtop;
    platform::Machine& m = *palmtop.machine;
    runtime::Runtime& rt = palmtop.library.runtime();
    static constexpr std::uint16_t code_seg = 0x3000, stack_seg = 0x4000;

    // Pushes in the order of an INT instruction: flags, segment, offset. Three words take SP from
    // 0x0100 to 0x00FA.
    void frame_behind(std::uint16_t offset) {
        auto& r = m.regs();
        r.ss = stack_seg;
        r.sp = 0x0100;
        m.push16(0xF202);  // FLAGS
        m.push16(code_seg);
        m.push16(offset);
    }
};
}  // namespace

TEST_F(FrameFixture, InlineOperandsAreReadAtTheReturnAddressWhichMovesPastThem) {
    const std::uint8_t code[] = {0x34, 0x12, 0x07};
    m.memory().write_block(code_seg, 0x0200, code);
    frame_behind(0x0200);
    // The bytes 34 12 are read low byte first, and the saved offset moves by the operand's size:
    // 0x0200 to 0x0202, then to 0x0203 after the byte.
    EXPECT_EQ(rt.inline_word(), 0x1234);
    EXPECT_EQ(rt.frame_return().offset, 0x0202);
    EXPECT_EQ(rt.inline_byte(), 0x07);
    EXPECT_EQ(rt.frame_return().offset, 0x0203);
    EXPECT_EQ(rt.frame_return().segment, code_seg);
    EXPECT_EQ(m.regs().sp, 0x0100 - 6) << "reading operands leaves the frame in place";
}

TEST_F(FrameFixture, FlagResultReturnKeepsTheHandlersFlagsAndDropsTheSavedWord) {
    frame_behind(0x0300);
    auto& r = m.regs();
    // The saved word 0xF202 has zero and carry clear, so finding both set afterwards proves that
    // it was not restored.
    r.set_zero(true);
    r.set_carry(true);
    rt.return_with_flags();
    EXPECT_EQ(r.ip, 0x0300);
    EXPECT_EQ(r.cs, code_seg);
    EXPECT_EQ(r.sp, 0x0100) << "the saved FLAGS word is discarded";
    EXPECT_TRUE(r.zero());
    EXPECT_TRUE(r.carry());
}

TEST(Dispatcher, ReturnsBehindTheServiceByteKeepingBpDsSs) {
    Palmtop palmtop;
    bool checked = false;
    palmtop.programs.add(basic::ProgramDefinition("CALLS.COM"), [&](basic::Basic& b) {
        auto& r = b.regs();
        r.bp = 0xBEEF;
        r.es = 0x1111;
        // The binding's hand-back sits right behind the service byte: reaching it proves the return IP.
        b.call(0x43);
        EXPECT_EQ(r.bp, 0xBEEF);
        EXPECT_EQ(r.ds, r.ss);
        // The top word of the program's stack must still hold its marker after the call.
        EXPECT_EQ(b.word(std::uint16_t(b.word(runtime::work_area::stack_top) - 2)), 0xCDEF);
        checked = true;
        b.call(0x15);
    });
    palmtop.run("KTRUN");
    palmtop.run("CALLS");
    // Without this flag the checks inside the body would go unnoticed if the program never ran.
    EXPECT_TRUE(checked);
}

TEST(Dispatcher, ServiceByteAboveTheCatalogueIsAFaultThatNamesIt) {
    Palmtop palmtop;
    palmtop.programs.add(basic::ProgramDefinition("MISSING.COM"), [](basic::Basic& b) { b.call(0xA0); });
    palmtop.run("KTRUN");
    try {
        // The fault leaves run() as an exception, so reaching the next line is itself a failure.
        palmtop.run("MISSING");
        FAIL() << "expected a machine fault";
    } catch (const platform::MachineFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("A0h names no service"), std::string::npos) << fault.what();
    }
}
