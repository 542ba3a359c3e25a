// The screen at start, the info and help screens, the quit menu and the
// message boxes, all drawn by the window services and given back unchanged.
#include <gtest/gtest.h>

#include "stakulus_session.hpp"

using namespace test_support;

TEST(Dialogs, StartShowsTheInfoScreenThenTheKeyboardItFound) {
    for (const auto& [layout, name] : {std::pair{english_keyboard, "start_english"}, std::pair{german_keyboard, "start_german"}}) {
        StakulusSession session(layout);
        const auto screens = session.run("{dump} {dump} ");
        EXPECT_EQ(golden_screens(name, screens), screens_text(screens)) << name;
        ASSERT_EQ(screens.size(), 3u);
        EXPECT_NE(screens[0].find("Stakulus   edition 2.01"), std::string::npos);
        EXPECT_EQ(level(screens.back(), 1), "") << "an empty stack shows blank levels";
        EXPECT_EQ(depth_shown(screens.back()), "0");
    }
}

TEST(Dialogs, TabShowsTheInfoScreenAndGivesTheScreenBack) {
    StakulusSession session;
    const auto screens = session.run(past_info("5{Enter}{dump}{Tab}{dump}  "));
    EXPECT_NE(screens[1].find("Stakulus"), std::string::npos);
    EXPECT_EQ(screens.back(), screens[0]);
}

TEST(Dialogs, HelpShowsLabelRowsOneZeroTwoAndGivesTheScreenBack) {
    for (const auto& [layout, name] : {std::pair{english_keyboard, "help_english"}, std::pair{german_keyboard, "help_german"}}) {
        StakulusSession session(layout);
        const auto screens = session.run(past_info("{dump}{F1}{dump} "));
        EXPECT_EQ(golden_screens(name, screens), screens_text(screens)) << name;
        EXPECT_EQ(field(screens[1], 2, 1, 40), "!║ norm│ stat│ fix │dg/rd│     │     ║&");
        EXPECT_EQ(field(screens[1], 3, 1, 40), "Y║udrop│ swap│ rot │ over│ pick│cls/r║N");
        EXPECT_EQ(screens.back(), screens[0]) << name;
    }
}

TEST(Dialogs, QuitMenuLeftWithoutAChoiceKeepsTheStack) {
    StakulusSession session;
    const auto screens = session.run(past_info("1{Enter}2{dump}{Esc}{dump}{Esc}"));
    EXPECT_EQ(golden_screens("quit_menu", screens), screens_text(screens));
    EXPECT_FALSE(session.ended);
    EXPECT_EQ(depth_shown(screens.back()), "2");
    EXPECT_EQ(level(screens.back(), 1), "2") << "the entry was finished by Esc";
}

TEST(Dialogs, SaveStatusIsNotImplemented) {
    StakulusSession session;
    const auto screens = session.run(past_info("{Esc}{Enter}{dump}"));
    EXPECT_NE(screens[0].find("save not implented"), std::string::npos);
    EXPECT_FALSE(session.ended);
}

TEST(Dialogs, QuitClearsTheScreenAndEnds) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("1{Enter}{Esc}{Down}{Enter}"));
    EXPECT_TRUE(session.ended);
    EXPECT_EQ(session.return_code, 0);
    std::string blank_screen;
    for (int row = 0; row < 8; ++row) blank_screen += std::string(40, ' ') + "\n";
    EXPECT_EQ(screen, blank_screen);
}

// The question's area covers the left end of registers 2..4, where a value
// in exponent form begins: the cleared window must not keep any of it.
TEST(Dialogs, ClearRegistersLeavesNoTraceOfTheOldValues) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("12345678{Enter}2s{Enter}3s{Enter}4sN{Enter}"));
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(register_row(screen, row), "0") << "register row " << row;
}

// The plot draws the template again on its way back; the angle field must
// still name the mode in force.
TEST(Dialogs, TheTemplateDrawnAgainKeepsTheAngleMode) {
    StakulusSession session;
    const std::string screen =
        session.screen_after(past_info("1$\"D{Esc}F0{Enter}2{Enter}0{Enter}60{Enter}{Esc}"));
    EXPECT_EQ(field(screen, 1, 1, 8), "RADIAN");
    EXPECT_EQ(field(screen, 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H") << "back from the plot";
}
