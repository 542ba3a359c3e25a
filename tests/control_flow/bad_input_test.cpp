// Arbitrary inputs to the control-flow and DATA services: the specified
// result or error, never a wild host access (run under the sanitizers too).
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "basic/control_flow.hpp"
#include "basic/data.hpp"
#include "basic/error_trapping.hpp"
#include "basic/registers.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/program_run.hpp"

namespace {

namespace wa = runtime::work_area;
using basic::Basic;

// Feeds pseudo-random input to CALL INTERRUPT, the array element service, ON n GOSUB and READ, and
// checks that accepted input gives the right result and refused input the expected error number.
// run_trials runs a trial lambda repeatedly inside one program, traps the error it may raise and
// hands back one error number per trial. A test that must know which trials should fail keeps its
// own list in step, pushing its entry before the call that can fail. The generators have fixed
// seeds, so a failing trial number comes back on the next run.
constexpr int trials = 150;

// One program that runs `trial` many times, each under the error handler;
// answers the error number of every trial (0 for none).
std::vector<std::uint16_t> run_trials(basic::ProgramDefinition& definition,
                                      const std::function<void(Basic&, int)>& trial) {
    const basic::ErrorHandler handler = definition.error_handler();
    std::vector<std::uint16_t> errors;
    const auto run = test_support::run_program(definition, [&](Basic& b) {
        basic::on_error_goto(b, handler);
        for (int k = 0; k < trials; ++k) {
            std::uint16_t error = 0;
            // An error abandons the rest of the trial and runs the second lambda, whose resume
            // lets the loop go on. A trial therefore leaves exactly one entry, and errors[k]
            // belongs to trial k.
            basic::trap_errors(handler, [&] { trial(b, k); }, [&] {
                error = basic::err(b);
                basic::resume(b);
            });
            errors.push_back(error);
        }
    });
    // Trials print nothing, so any text here would come from an error that got past the handler.
    EXPECT_EQ(run.output, "");
    return errors;
}

TEST(BadInput, CallInterruptWithAnyRegisters) {
    std::mt19937 random(1);
    basic::ProgramDefinition definition("ANYREG.COM");
    const std::uint16_t iret = definition.variable(2);
    std::vector<bool> bad_number;
    const auto errors = run_trials(definition, [&](Basic& b, int) {
        auto& r = b.regs();
        // CFh is the IRET opcode. The interrupt vector is pointed at this byte in the program's
        // own data segment, so the called routine returns at once.
        b.set_byte(iret, 0xCF);
        std::array<std::uint16_t, 10> block{};
        for (auto& word : block) word = std::uint16_t(random());
        for (std::uint16_t n = 0; n < 10; ++n) b.set_word(std::uint16_t(wa::register_block + 2 * n), block[n]);
        // About two numbers in three are valid vectors from 0 to 255. The rest come from the full
        // 16-bit range, where nearly all are too large and must give error 5.
        const std::uint16_t number = random() % 3 ? std::uint16_t(random() % 256) : std::uint16_t(random());
        bad_number.push_back(number > 255);
        const std::uint8_t vector = std::uint8_t(number);
        const platform::FarPtr kept = b.machine().vector(vector);
        // The vector is replaced only for a valid number. With a larger one call_interrupt raises
        // error 5, and the line that puts the old vector back is not reached.
        if (number <= 255) b.machine().set_vector(vector, {iret, r.ds});
        // The program's own BX, CX, SI and DI get values unrelated to the register block, so the
        // checks below show that the block's contents do not leak into them.
        const std::uint16_t bx = r.bx = std::uint16_t(random()), cx = r.cx = std::uint16_t(random());
        const std::uint16_t si = r.si = std::uint16_t(random()), di = r.di = std::uint16_t(random());
        basic::call_interrupt(b, number);
        b.machine().set_vector(vector, kept);
        EXPECT_EQ(r.bx, bx);
        EXPECT_EQ(r.cx, cx);
        EXPECT_EQ(r.si, si);
        EXPECT_EQ(r.di, di);
        // the routine is a bare IRET: every register comes back as it went in
        for (std::uint16_t n = 1; n < 10; ++n)
            EXPECT_EQ(b.word(std::uint16_t(wa::register_block + 2 * n)), block[n]) << "REG " << n;
    });
    for (int k = 0; k < trials; ++k) EXPECT_EQ(errors[k], bad_number[k] ? 5 : 0) << "trial " << k;
}

TEST(BadInput, ArrayElementWithAnySubscriptsAndDescriptors) {
    std::mt19937 random(2);
    basic::ProgramDefinition definition("ANYARR.COM");
    const std::uint16_t descriptor = definition.variable(0x40);
    std::uint16_t sp_before = 0;
    std::vector<bool> succeeded;
    const auto errors = run_trials(definition, [&](Basic& b, int k) {
        auto& r = b.regs();
        std::uint16_t at = descriptor;
        // The offset lies between FFF0h and FFFFh, so reading the descriptor wraps to the start of
        // the segment: at FFFEh the dimension count comes from offset 0001h.
        if (k % 10 == 0) at = std::uint16_t(0xFFF0 + random() % 16);  // a descriptor across the segment end
        std::array<std::uint8_t, 0x40> bytes{};
        for (auto& byte : bytes) byte = std::uint8_t(random());
        if (k % 2) bytes[3] = std::uint8_t(1 + random() % 4);  // small dimension counts most of the time
        // Random bytes go only into the reserved variable. Near the segment end the trial takes
        // whatever memory already holds there.
        if (at == descriptor) b.memory().write_block(r.ds, at, bytes);
        // Byte 3 of the descriptor is the dimension count. A count of 0 is treated as 1, so at
        // least one subscript is pushed.
        const unsigned dimensions = std::max<unsigned>(1, b.byte(std::uint16_t(at + 3)));
        sp_before = r.sp;
        // saved_sp gets the SP from before the subscripts are pushed, and goes back to 0 only when
        // the call returns normally.
        b.set_word(wa::saved_sp, sp_before);
        for (unsigned d = 0; d < dimensions; ++d)
            b.machine().push16(random() % 2 ? std::uint16_t(random() % 8) : std::uint16_t(random()));
        r.ax = 0xAAAA, r.bx = 0xBBBB, r.cx = 0xCCCC, r.di = 0xDDDD;
        r.si = at;
        // Pushed as false first and turned to true after the call, because an error leaves the
        // lambda in between. That makes it a record of the outcome independent of the error
        // number.
        succeeded.push_back(false);
        b.call(0x02);
        b.set_word(wa::saved_sp, 0);
        succeeded.back() = true;
        EXPECT_EQ(r.sp, sp_before) << "every subscript consumed";
        EXPECT_EQ(r.ax, 0xAAAA);
        EXPECT_EQ(r.bx, 0xBBBB);
        EXPECT_EQ(r.cx, 0xCCCC);
        EXPECT_EQ(r.di, 0xDDDD);
    });
    int failures = 0;
    for (int k = 0; k < trials; ++k) {
        EXPECT_EQ(errors[k], succeeded[k] ? 0 : 9) << "trial " << k;
        failures += errors[k] != 0;
    }
    // Both outcomes have to occur, or the loop above would have tested only one side.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, trials);
}

TEST(BadInput, OnGosubWithAnySelector) {
    std::mt19937 random(3);
    basic::ProgramDefinition definition("ANYSEL.COM");
    const std::array targets{definition.label(), definition.label(), definition.label(), definition.label()};
    const auto errors = run_trials(definition, [&](Basic& b, int) {
        // Half the selectors lie between -1 and 5, close around the tables of 0 to 4 targets; the
        // others may be any 16-bit value.
        const std::int16_t selector = random() % 2 ? std::int16_t(random() % 7 - 1) : std::int16_t(random());
        const std::size_t count = random() % 5;
        const std::uint16_t sp = b.regs().sp;
        int entered = 0;
        const int taken =
            basic::on_gosub(b, selector, std::span(targets.data(), count), [&](int target) { entered = target; });
        // One unsigned comparison covers both ends: selector 0 becomes FFFFh and falls outside,
        // selector 3 becomes 2 and is chosen only when the table has at least 3 targets.
        const bool chosen = std::uint16_t(selector - 1) < count;
        EXPECT_EQ(taken, chosen ? selector : 0) << "selector " << selector << " of " << count;
        EXPECT_EQ(entered, taken);
        EXPECT_EQ(b.regs().sp, sp);
    });
    for (std::uint16_t error : errors) EXPECT_EQ(error, 0);
}

TEST(BadInput, ReadOnAnyDataText) {
    std::mt19937 random(4);
    basic::ProgramDefinition definition("ANYDAT.COM");
    std::vector<std::string> items;
    for (int k = 0; k < trials; ++k) {
        std::string item(random() % 12, ' ');
        // Half the characters come from the 19 that can occur in a number or around it, so that
        // many items begin like one; the others are arbitrary bytes, zero included.
        for (char& c : item) c = random() % 2 ? "0123456789+-.eEdD \t"[random() % 19] : char(random());
        items.push_back(item);
        // One item per trial, so the reads never run past the last one and error 4 is not among
        // the accepted results.
        definition.data_item(item);
    }
    const auto x = basic::double_variable(definition);
    std::vector<std::string> read_back;
    const auto errors = run_trials(definition, [&](Basic& b, int) { basic::read(b, x); });
    EXPECT_EQ(errors.size(), std::size_t(trials));
    for (std::uint16_t error : errors) EXPECT_TRUE(error == 0 || error == 2) << error;

    basic::ProgramDefinition strings("ANYSTR.COM");
    for (const std::string& item : items) strings.data_item(item);
    const auto s = basic::string_variable(strings);
    run_trials(strings, [&](Basic& b, int) {
        basic::read(b, s);
        read_back.push_back(basic::text(b, s));
    });
    // A string READ has to take any bytes unchanged. A failed read would skip its push_back and
    // show up here as a missing item.
    EXPECT_EQ(read_back, items);
}

TEST(BadInput, DataTableWithoutItsEndAndOffsetsOutsideTheImage) {
    std::mt19937 random(5);
    basic::ProgramDefinition definition("NOEND.COM");
    const auto x = basic::double_variable(definition);
    const auto errors = run_trials(definition, [&](Basic& b, int) {
        // A table anywhere in the image segment, read from anywhere in it.
        b.set_word(wa::data_table_offset, std::uint16_t(random()));
        b.set_word(wa::constant_area_offset, std::uint16_t(random()));
        // Set anew in each trial, since a READ moves the index on.
        b.set_word(wa::data_index, std::uint16_t(random()));
        basic::read(b, x);
    });
    // Random memory may look like a number (0), like text that is no number (2) or like the end of
    // the data (4).
    for (std::uint16_t error : errors) EXPECT_TRUE(error == 0 || error == 2 || error == 4) << error;
}

}  // namespace
