// The screen at start, its number fields, the info and help screens, the
// quit menu and the message boxes, all drawn by the window services and
// given back unchanged.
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

// Level 1 shows 15 significant digits, the other levels and the registers 7,
// each right-aligned in its field.
TEST(Dialogs, LevelOneShowsMoreDigitsThanTheOtherFields) {
    struct Row {
        const char* keys;
        const char* level_1;
        const char* level_2;
        const char* register_1;
    };
    const Row rows[] = {
        {"1{Enter}3/{Enter}", ".333333333333333", ".3333333", "0"},
        {"123456789012345678{Enter}{Enter}ü", "-1.23456789012346E+017", "1.234568E+017", "0"},
        {"12345678{Enter}{Enter}1s", "12345678", "1.234568E+007", "1.234568E+007"},
        {"2{Enter}1s3ü,0000001{Enter}", ".0000001", "-3", "2"},
    };
    for (const Row& row : rows) {
        StakulusSession session;
        const std::string screen = session.screen_after(past_info(row.keys));
        EXPECT_EQ(level(screen, 1), row.level_1) << row.keys;
        EXPECT_EQ(level(screen, 2), row.level_2) << row.keys;
        EXPECT_EQ(register_row(screen, 5), row.register_1) << row.keys;
    }
}

// The message box stands on screen row 2 at column (38 - length - 2) / 2,
// counted from 0, a half rounded to even as the register takes it.
TEST(Dialogs, MessagesAreCentredByTheirLength) {
    struct Row {
        const char* keys;
        const char* text;
        int left_corner;  // screen column, from 1
    };
    const Row rows[] = {
        {"%", " key not defined !", 10},    // 18 characters: column 9
        {"{Enter}", " stack empty ! ", 11},  // 15: 10.5 gives 10
        {"q", " to few parameters ! ", 9},   // 21: 7.5 gives 8
    };
    for (const Row& row : rows) {
        StakulusSession session;
        const std::string screen = session.screen_after(past_info(row.keys));
        EXPECT_EQ(field(screen, 2, row.left_corner, 1), "┌") << row.keys;
        EXPECT_EQ(field(screen, 2, 1, row.left_corner - 1).find("┌"), std::string::npos) << row.keys;
        EXPECT_NE(screen.find(row.text), std::string::npos) << row.keys;
    }
}
