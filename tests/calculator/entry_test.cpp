// Number entry and the main loop's special keys, typed on the palmtop's
// German keyboard (where the digit keys are digits and "," is the point).
#include <gtest/gtest.h>

#include "stakulus_session.hpp"

using namespace test_support;

namespace {
// The first {Enter} closes the entry and the other 98 duplicate it, so the stack is exactly full.
std::string ninety_nine_ones() {
    std::string keys = "1";
    for (int i = 0; i < 99; ++i) keys += "{Enter}";
    return keys;
}
}  // namespace

TEST(Entry, EnterClosesTheEntryAndASecondEnterDuplicates) {
    StakulusSession session;
    const auto screens = session.run(past_info("12,5{dump}{Enter}{dump}{Enter}"));
    EXPECT_EQ(golden_screens("entry_and_enter", screens), screens_text(screens));
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(field(screens[0], 5, 1, 5), "12.5") << "the typed text (the point key types a point), the blank cursor glyph";
    EXPECT_EQ(level(screens[1], 1), "12.5");
    EXPECT_EQ(depth_shown(screens[1]), "1");
    EXPECT_EQ(level(screens[2], 2), "12.5");
    EXPECT_EQ(depth_shown(screens[2]), "2");
}

TEST(Entry, ASecondPointEndsTheNumber) {
    StakulusSession session;
    // The text typed is 1.2.3. The 3 starts no new number, or level 1 would show 3.
    EXPECT_EQ(level(session.screen_after(past_info("1,2,3{Enter}")), 1), "1.2");
}

// The entry has a slot while it is being typed, so the depth is 2 with the 7 below it. The first
// backspace leaves 1, the second removes the last digit together with the slot, and the third
// finds no entry and must not touch the stored 7.
TEST(Entry, BackspaceShortensTheEntryThenRemovesItsSlot) {
    StakulusSession session;
    const auto screens = session.run(past_info("7{Enter}12{BS}{dump}{BS}{dump}{BS}"));
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(field(screens[0], 5, 1, 3), "1") << "the shortened entry, two blanks behind it";
    EXPECT_EQ(depth_shown(screens[0]), "2");
    EXPECT_EQ(depth_shown(screens[1]), "1") << "the entry's slot is gone";
    EXPECT_EQ(level(screens[1], 1), "7");
    EXPECT_EQ(screens[2], screens[1]) << "backspace without an entry does nothing";
}

// The 6 must join the 5 to make 56 at depth 1. An Esc that reached the main loop would finish the
// entry, so the box has to be there to take it.
TEST(Entry, ARefusedDirectCommandKeepsTheEntryOpen) {
    StakulusSession session;
    // b (pick) needs four values; the message box takes the Esc
    const auto screens = session.run(past_info("5b{dump}{Esc}6{Enter}"));
    EXPECT_EQ(golden_screens("refused_direct_command", screens), screens_text(screens));
    EXPECT_EQ(level(screens.back(), 1), "56");
    EXPECT_EQ(depth_shown(screens.back()), "1");
}

// Unlike b in the test above, + closes the entry before it refuses, so the two digits end up in
// two slots instead of as 56.
TEST(Entry, ARefusedLayeredCommandClosesTheEntry) {
    StakulusSession session;
    // + needs two values: the 5 is stored and the 6 starts a new number
    const std::string screen = session.screen_after(past_info("5+{Esc}6{Enter}"));
    EXPECT_EQ(level(screen, 2), "5");
    EXPECT_EQ(level(screen, 1), "6");
}

TEST(Entry, DigitsOnAFullStackReplaceLevelOne) {
    StakulusSession session;
    // The Esc between the digits must not finish the entry: the 6 still joins the 5, and 56 stands
    // where the topmost 1 was, so the depth stays 99.
    const auto screens = session.run(past_info(ninety_nine_ones() + "5{dump}{Esc}6{Enter}"));
    EXPECT_EQ(golden_screens("digits_on_a_full_stack", screens), screens_text(screens));
    EXPECT_EQ(depth_shown(screens.back()), "99");
    EXPECT_EQ(level(screens.back(), 1), "56");
    EXPECT_EQ(level(screens.back(), 2), "1");
}

TEST(Entry, EnterOnAFullOrEmptyStackSaysWhy) {
    StakulusSession session;
    const auto screens = session.run(past_info("{Enter}{dump}{Esc}" + ninety_nine_ones() + "{Enter}"));
    EXPECT_NE(screens[0].find(" stack empty ! "), std::string::npos);
    EXPECT_NE(screens[1].find(" stack overflow ! "), std::string::npos);
}

TEST(Entry, DelDropsAndOtherExtendedKeysOnlyFinishTheEntry) {
    StakulusSession session;
    // {Right} closes the 3, so the 4 opens a slot of its own instead of making 34; {Del} then
    // drops that 4 and leaves 1, 2, 3.
    const std::string screen = session.screen_after(past_info("1{Enter}2{Enter}3{Right}4{Del}"));
    EXPECT_EQ(depth_shown(screen), "3");
    EXPECT_EQ(level(screen, 1), "3");
}

TEST(Entry, KeysOfNoCommandAreNotDefined) {
    for (const char* key : {"%", "&", " ", "~"}) {
        const std::string screen = StakulusSession().screen_after(past_info(key));
        EXPECT_NE(screen.find(" key not defined !"), std::string::npos) << key;
    }
}

TEST(Errors, DivisionByZeroShowsErr11AndKeepsTheOperands) {
    StakulusSession session;
    const auto screens = session.run(past_info("4{Enter}0/{dump}{Esc}"));
    EXPECT_EQ(golden_screens("division_by_zero", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 3, 16, 9), "err: 11");
    EXPECT_EQ(level(screens.back(), 2), "4");
    EXPECT_EQ(level(screens.back(), 1), "0");
    EXPECT_EQ(depth_shown(screens.back()), "2");
}

TEST(Errors, ManyErrorsLeaveTheCommandsWorking) {
    StakulusSession session;
    std::string keys = "0";
    for (int i = 0; i < 1000; ++i) keys += "h{Esc}";  // 1/0, error 11, a thousand times
    // The first h closes the entry, so the {Enter} after the loop duplicates the 0 and + has two
    // operands to add, which brings the depth back to 1.
    const std::string screen = session.screen_after(past_info(keys + "{Enter}+"));
    EXPECT_EQ(depth_shown(screen), "1") << "no GOSUB return address is left on the stack by an error";
}

TEST(Errors, AnEntryTooLargeForARealIsTheOverflowError) {
    StakulusSession session;
    // 320 nines pass the largest double, about 1.8E+308. The failed entry keeps its slot, so the 7
    // lies above it and the 5 is found in level 3.
    const auto screens = session.run(past_info("5{Enter}" + std::string(320, '9') + "{Enter}{dump}{Esc}7{Enter}"));
    EXPECT_NE(screens[0].find("err: 6"), std::string::npos);
    EXPECT_FALSE(session.ended) << "the calculator goes on";
    EXPECT_EQ(level(screens.back(), 1), "7");
    EXPECT_EQ(level(screens.back(), 3), "5");
}

// The 30 zeros reach column 30 and so cover the label at column 26. Their value is 0, so h fails
// with a division by zero and the handler runs.
TEST(Errors, TheHandlerRedrawsTheRegisterLabelsFromTheStart) {
    StakulusSession session;
    // a typed text wider than level 1 runs over the labels' column; 1/0 brings the handler
    const auto screens = session.run(past_info(std::string(30, '0') + "{dump}h{Esc}"));
    EXPECT_EQ(field(screens[0], 5, 26, 1), "0");
    EXPECT_EQ(field(screens.back(), 5, 26, 1), "│") << "the label of the normal register window";
}
