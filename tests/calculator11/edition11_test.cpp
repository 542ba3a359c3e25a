// Edition 1.1 typed on the headless screen: its start screen, its keys read
// as typed, the bottom-row messages and questions, ten registers without a
// window that moves, the unfinished statistics layer and the error report
// that names the source line.
#include <gtest/gtest.h>

#include <string>

#include "calculator/source_lines.hpp"
#include "calculator/stakulus_session.hpp"

using namespace test_support;
using calculator::SourceLine;

namespace {
// A whole screen row with the blanks at both ends removed, so expected texts are written without
// their leading or trailing blanks.
std::string row(const std::string& screen, int r) { return field(screen, r, 1, 40); }

// These label rows double as a sign of state: when one is back in row 8, the message or question
// there has been closed and the layer is known.
const std::string layer_0_bottom_row = "A║!/ipl│ST/RC│HR/MS│ c%s │ R-P │1/y^x║H";
const std::string layer_1_bottom_row = "A║ sw X│ready│     │     │ab/ko│bst/v║H";

// The line number is looked up by the name of the statement, so the expected text follows the
// source when lines move.
std::string error_report(int number, SourceLine line) {
    return "err: " + std::to_string(number) + "   line: " + std::to_string(calculator::line_number_of(line));
}
}  // namespace

TEST(Edition11, StartShowsTheTemplateWithTheCreditsAndNoRegisters) {
    StakulusSession session(german_keyboard, Edition::e11);
    // This edition has no info screen, so its keys are typed without past_info; two leading blanks
    // would reach the key loop.
    const auto screens = session.run("{dump}5");
    EXPECT_EQ(golden_screens("start", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 1, 10, 14), "Stakulus 1.1");
    EXPECT_EQ(depth_shown(screens[0]), "") << "the stack is not drawn at start";
    EXPECT_EQ(register_row(screens[0], 5), "") << "nor are the registers";
    EXPECT_EQ(level(screens[1], 2), "") << "the first entry redraws the stack over the credits";
    EXPECT_EQ(depth_shown(screens[1]), "1");
}

TEST(Edition11, PercentSetsTheDigitsAndHashAndTabAreNoKeys) {
    StakulusSession session(german_keyboard, Edition::e11);
    // ß puts pi on the stack, which shows the setting: 3% gives 3.142. The blank after a message
    // closes it, so that the next key is read as a command again.
    const auto screens = session.run("3%{dump}ß{dump}#{dump} {Tab}{dump} ");
    EXPECT_EQ(depth_shown(screens[0]), "0") << "the 3 was taken";
    EXPECT_EQ(level(screens[1], 1), "3.142") << "four significant digits";
    EXPECT_EQ(row(screens[2], 8), "key not defined !");
    EXPECT_EQ(row(screens[3], 8), "key not defined !") << "there is no info screen";
    EXPECT_EQ(row(screens.back(), 8), layer_0_bottom_row);
}

TEST(Edition11, TheStackHoldsOneHundredValues) {
    // One hundred entries fill the stack exactly. The Enter typed after the dump would push value
    // 101 and is refused.
    std::string keys;
    for (int i = 1; i <= 100; ++i) keys += "1{Enter}";
    StakulusSession session(german_keyboard, Edition::e11);
    const auto screens = session.run(keys + "{dump}{Enter}");
    // PRINT USING "##" marks the three digits that do not fit, over the bar behind the field.
    EXPECT_EQ(field(screens[0], 3, 6, 4), "%100");
    EXPECT_EQ(row(screens.back(), 8), "stack overflow !");
}

// Q is the arcsine, whose value for 1 is pi/2 in radians, so the result proves the mode as well as
// the label.
TEST(Edition11, AmpersandSwitchesToRadians) {
    StakulusSession session(german_keyboard, Edition::e11);
    const auto screens = session.run("&{dump}1Q");
    EXPECT_EQ(field(screens[0], 1, 1, 8), "RADIAN");
    EXPECT_EQ(level(screens.back(), 1), "1.5707963267949") << "the arcsine of 1 in radians";
}

TEST(Edition11, OnlyUpperCaseYLeavesTheProgram) {
    for (const char* no : {"y", "{Enter}", "n"}) {
        StakulusSession session(german_keyboard, Edition::e11);
        // The question takes one key. With Enter as the answer, the key is used up there and does
        // not double the 1 on the stack.
        const auto screens = session.run("1{Esc}{dump}" + std::string(no) + "{dump}");
        EXPECT_EQ(row(screens[0], 8), "leave programm ? (Y/n)") << no;
        // ended is set when the program returns by itself; here the run was stopped while waiting
        // for a key, so it stays false.
        EXPECT_FALSE(session.ended) << no;
        EXPECT_EQ(row(screens[1], 8), layer_0_bottom_row) << no;
        EXPECT_EQ(level(screens[1], 1), "1") << no << ": the entry was finished by Esc";
    }
    StakulusSession session(german_keyboard, Edition::e11);
    const auto screens = session.run("{Esc}Y");
    EXPECT_TRUE(session.ended);
    EXPECT_EQ(session.return_code, 0);
    EXPECT_EQ(field(screens.back(), 1, 10, 14), "Stakulus 1.1") << "the screen is left as it was";
}

TEST(Edition11, StoreAndRecallTenRegisters) {
    StakulusSession session(german_keyboard, Edition::e11);
    // Storing drops the register number and keeps the value, so the depth goes 1 after 7s, 2 after
    // the recall, 3 after Enter doubles the top, and still 3 after 10s. Numbers 11 and 0 lie on
    // either side of the valid range 1 to 10.
    const auto screens = session.run("5{Enter}7s{dump}7S{dump}{Enter}10s{dump}11s{dump} 0s{dump} ");
    EXPECT_EQ(golden_screens("store_and_recall", screens), screens_text(screens));
    // Register 7 is beyond the window of registers 1..5, which the store drew.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(register_row(screens[0], r), "0") << "row " << r;
    EXPECT_EQ(depth_shown(screens[0]), "1");
    EXPECT_EQ(level(screens[1], 1), "5") << "recalled from register 7";
    EXPECT_EQ(depth_shown(screens[1]), "2");
    EXPECT_EQ(depth_shown(screens[2]), "3") << "register 10 is usable";
    EXPECT_EQ(row(screens[3], 8), "wrong parameter !");
    EXPECT_EQ(row(screens[4], 8), "wrong parameter !");
}

TEST(Edition11, ClearQuestionsOnTheBottomRow) {
    StakulusSession session(german_keyboard, Edition::e11);
    // The 9 is still being typed when n asks its question and counts as the second value. The
    // lower-case y keeps both values; a new question answered with Y empties the stack.
    const auto screens = session.run("5{Enter}1s9{dump}n{dump}y{dump}nY{dump}N{dump}Y");
    EXPECT_EQ(row(screens[1], 8), "clear stack ? (Y/n)");
    EXPECT_EQ(depth_shown(screens[2]), "2") << "a lower-case y is no";
    EXPECT_EQ(depth_shown(screens[3]), "0");
    EXPECT_EQ(row(screens[4], 8), "clear register ? (Y/n)");
    // Register 1 is shown in row 5. Its 5 has survived the clearing of the stack and stays while
    // the second question is open.
    EXPECT_EQ(register_row(screens[4], 5), "5");
    EXPECT_EQ(register_row(screens.back(), 5), "0");
    EXPECT_EQ(row(screens.back(), 8), layer_0_bottom_row);
}

TEST(Edition11, F1StepsThroughTheLabelRowsWhileSpaceIsPressed) {
    const std::string rows[] = {
        "Y║udrop│ swap│ rot │ over│ pick│cls/r║N",
        "!║     │     │     │     │ fix │dg/rd║&",
        "ß║ pi  │ +/- │ eex │ drop ║del/ins",
    };
    StakulusSession session(german_keyboard, Edition::e11);
    // F1 shows the first row, two blanks show the other two and a third blank returns to the
    // normal row. After the second F1, x is used up by the label display: run as a swap on the
    // empty stack, it would have left an error report in row 8.
    const auto screens = session.run("{F1}{dump} {dump} {dump} {dump}{F1}{dump}x{dump}");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row(screens[std::size_t(i)], 8), rows[i]) << "label row " << i;
    EXPECT_EQ(row(screens[3], 8), layer_0_bottom_row);
    EXPECT_EQ(row(screens[4], 8), rows[0]);
    EXPECT_EQ(row(screens[5], 8), layer_0_bottom_row) << "a key other than the space ends early";
}

TEST(Edition11, SwapOnAnEmptyStackReportsTheSubscriptErrorAndItsLine) {
    StakulusSession session(german_keyboard, Edition::e11);
    // The swap needs two values and has none, so an array index falls outside its range. The blank
    // closes the report, and 1 + 2 then shows that the calculator still works.
    const auto screens = session.run("x{dump} 1{Enter}2+");
    EXPECT_EQ(golden_screens("swap_error", screens), screens_text(screens));
    EXPECT_EQ(row(screens[0], 8), error_report(9, SourceLine::swap));
    EXPECT_EQ(row(screens.back(), 8), layer_0_bottom_row);
    EXPECT_EQ(level(screens.back(), 1), "3") << "the key loop goes on";
}

// The stack's first value is in slot 1. Slot 0 below it still holds 0, and the swap brings that up
// to level 1 instead of refusing.
TEST(Edition11, SwapWithOneValueExchangesItWithSlotZero) {
    StakulusSession session(german_keyboard, Edition::e11);
    EXPECT_EQ(level(session.screen_after("4x"), 1), "0");
}

TEST(Edition11, MessagesInTheStatisticsLayerGiveItsLabelRowBack) {
    StakulusSession session(german_keyboard, Edition::e11);
    // The + is refused on the empty stack. After the blank, the bottom row must be that of layer 1
    // and not the one of layer 0.
    const auto screens = session.run("\"{dump}+{dump} {dump}w{dump}");
    EXPECT_EQ(golden_screens("statistics_layer", screens), screens_text(screens));
    EXPECT_EQ(row(screens[0], 7), "Q║ ΣX  │ ΣX^2│ φX  │ φX^2│ σX  │n/Σxy║Z");
    EXPECT_EQ(row(screens[0], 8), layer_1_bottom_row);
    EXPECT_EQ(row(screens[1], 8), "to few parameters !");
    EXPECT_EQ(row(screens[2], 8), layer_1_bottom_row);
    EXPECT_EQ(row(screens[3], 8), layer_1_bottom_row) << "the placeholder keys print on row 5 only";
}

TEST(Edition11, TheStatisticsLayerCollectsTenPairsAtMost) {
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += std::to_string(i) + "{Enter}";
    // Ten values go through and twelve run past the end of the y data, so the limit is tested from
    // both sides with an even number of values.
    for (const auto& [values, report] : {std::pair{10, false}, std::pair{12, true}}) {
        std::string keys = ten;
        for (int i = 11; i <= values; ++i) keys += std::to_string(i) + "{Enter}";
        StakulusSession session(german_keyboard, Edition::e11);
        const std::string screen = session.screen_after(keys + "\"s");
        // the pairs stop at index 10 of the y data
        EXPECT_EQ(row(screen, 8), report ? error_report(9, SourceLine::collect_pairs) : layer_1_bottom_row) << values;
        // The depth is the same with and without the error: collecting the pairs reads the stack
        // and takes nothing off it.
        EXPECT_EQ(depth_shown(screen), std::to_string(values)) << values << ": the stack stays";
    }
}

TEST(Edition11, LayerOneNamesItsUnfinishedSums) {
    StakulusSession session(german_keyboard, Edition::e11);
    // The sums print at row 5, column 1, where the stack redraw then writes level 1.
    session.run("\"qQe");
    // The transcript keeps what was printed even after other text has covered it on the screen, so
    // the sums are looked for there.
    const auto& transcript = session.palmtop.machine->transcript();
    const std::string printed(transcript.begin(), transcript.end());
    EXPECT_NE(printed.find("sumx"), std::string::npos);
    EXPECT_NE(printed.find("sumy"), std::string::npos);
    EXPECT_NE(printed.find(" dummy "), std::string::npos);
}

// The commands the editions share are one code: the same keys give the same
// levels in both, here on keys that both read alike.
TEST(Edition11, SharedCommandsBehaveAsInEdition201) {
    // The blanks after 2Q and 7{Enter}0/ close the error messages these cases cause, so that both
    // editions are compared back in their key loops.
    const char* cases[] = {
        "3{Enter}4+y", "2{Enter}10H", "30q", "1{Enter}3{Enter}100F", "3{Enter}4g", "3{Enter}4gG",
        "5a",          "2Q ",         "7{Enter}0/ ", "1{Enter}2{Enter}3c", "10{Enter}20{Enter}30{Enter}2b",
    };
    for (const char* keys : cases) {
        // Edition 2.01 needs two extra keys for its info screen; edition 1.1 gets the bare keys.
        StakulusSession edition_201;
        StakulusSession edition_11(german_keyboard, Edition::e11);
        const std::string a = edition_201.screen_after(past_info(keys));
        const std::string b = edition_11.screen_after(keys);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(level(a, n), level(b, n)) << keys << ", level " << n << "\n" << a << b;
        EXPECT_EQ(depth_shown(a), depth_shown(b)) << keys;
    }
}

// Every dialog of edition 1.1 is on the bottom row: the window services are
// never called (edition 2.01 calls them from its start).
TEST(Edition11, NeverCallsTheWindowServices) {
    // Edition 2.01 is the control: its calls show that the counter works, without which a count of
    // zero for edition 1.1 would prove nothing.
    for (const auto edition : {Edition::e201, Edition::e11}) {
        StakulusSession session(german_keyboard, edition);
        auto& machine = *session.palmtop.machine;
        int calls = 0;
        // The routine takes the place of interrupt 60h and does nothing but count. It is installed
        // after the session has run KTRUN, so calls made during that start are not counted.
        machine.set_vector(0x60, machine.add_rom_routine(platform::HostEntryId(0x2FF0), "counting window services",
                                                         [&calls](platform::Machine&) { ++calls; }));
        session.run("5{Enter}1s#n{Enter}N{Enter}{F1}  x {Esc}{Enter}\"+ q{Tab}{Esc}Y");
        // One check serves both editions: the count must be zero for 1.1 and at least one for
        // 2.01.
        EXPECT_EQ(calls == 0, edition == Edition::e11) << calls << " calls";
    }
}
