// The commands of the direct list and of layer 0, by their examples, typed
// on the German keyboard: the levels shown afterwards (level 1 with 15
// significant digits, the others with 7) and the depth.
#include <gtest/gtest.h>

#include <vector>

#include "stakulus_session.hpp"

using namespace test_support;

namespace {
// One typed example and what the screen must show for it. Only the levels a row lists are
// compared; the depth tells whether more values lie below them.
struct CommandCase {
    const char* keys;
    std::vector<std::string> levels;  // level 1 first
    const char* depth;
};

// Every row gets a session of its own, so a setting changed in one, such as the digits by # or the
// angle mode by $, does not reach the next. Levels count from 1 and the vector from 0, hence the n
// + 1.
void expect_levels(const CommandCase& c) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(c.keys));
    for (std::size_t n = 0; n < c.levels.size(); ++n)
        EXPECT_EQ(level(screen, int(n + 1)), c.levels[n]) << c.keys << ", level " << n + 1 << "\n" << screen;
    EXPECT_EQ(depth_shown(screen), c.depth) << c.keys;
}
}  // namespace

// Pick takes its argument off before it counts: with 10, 20, 30 and 2, level 2 of the remaining
// three is 20, which then stands in place of the 2. The rotation brings the third value to the
// top, so 1, 2, 3 becomes 2, 3, 1 from the bottom.
TEST(Commands, StackCommands) {
    const CommandCase cases[] = {
        {"3{Enter}4+", {"7"}, "1"},
        {"3{Enter}4+y", {"4", "7"}, "2"},          // undrop brings x back
        {"y", {"0"}, "1"},                          // a slot never used holds 0
        {"1{Enter}2x", {"1", "2"}, "2"},
        {"1{Enter}2{Enter}3c", {"1", "3", "2"}, "3"},
        {"1{Enter}2v", {"1", "2", "1"}, "3"},
        {"10{Enter}20{Enter}30{Enter}2b", {"20", "30", "20", "10"}, "4"},
        {"10{Enter}20{Enter}30{Enter}1b", {"30", "30", "20", "10"}, "4"},
        {"ß", {"3.14159265358979"}, "1"},
        {"2ü", {"-2"}, "1"},
        {"3{Enter}2ä", {"300"}, "1"},               // eex: y times 10^x
        {"1{Enter}2{Del}", {"1"}, "1"},
        {"2{Enter}3,7#", {"2"}, "1"},
    };
    for (const CommandCase& c : cases) expect_levels(c);
}

// F divides 100 in the ratio 1 : 3 into 25 and 75, and y then puts the 100 back on top. The
// factorial takes 3.3 as 3 and gives 6, while -4 and 1.9 give 1. For A the expected 10 is the
// value at 5 on the line through (0, 0) and (10, 20); it replaces the 5, and the four coordinates
// stay.
TEST(Commands, Arithmetic) {
    const CommandCase cases[] = {
        {"7{Enter}2-", {"5"}, "1"},
        {"7{Enter}2*", {"14"}, "1"},
        {"7{Enter}2/", {"3.5"}, "1"},
        {"2{Enter}10H", {"1024"}, "1"},
        {"3z", {"9"}, "1"},
        {"9Z", {"3"}, "1"},
        {"4h", {".25"}, "1"},
        {"50{Enter}60f", {"20"}, "1"},              // percent change from 50 to 60
        {"1{Enter}3{Enter}100F", {"75", "25"}, "2"},
        {"1{Enter}3{Enter}100Fy", {"100", "75", "25"}, "3"},
        {"100r", {"2"}, "1"},
        {"2R", {"100"}, "1"},
        {"1T", {"2.71828182845905"}, "1"},
        {"1Tt", {"1"}, "1"},
        {"3,3a", {"6"}, "1"},
        {"4üa", {"1"}, "1"},
        {"1,9a", {"1"}, "1"},
        {"20a", {"2.43290200817664E+018"}, "1"},
        {"170a", {"7.257415615308E+306"}, "1"},
        {"0{Enter}0{Enter}10{Enter}20{Enter}5A", {"10", "20", "10", "0", "0"}, "5"},
    };
    for (const CommandCase& c : cases) expect_levels(c);
}

// A session starts in degrees. A number comes before $ because $ refuses an empty stack; it leaves
// that number in place. For g, level 2 is X and level 1 is Y: 3 and 4 give the angle 53.13 in
// level 1 and the length 5 in level 2.
TEST(Commands, TrigonometryInBothAngleModes) {
    const CommandCase cases[] = {
        {"30q", {".5"}, "1"},
        {"60w", {".5"}, "1"},
        {"45e", {"1"}, "1"},
        {"1Q", {"90"}, "1"},
        {"1$Q", {"1.5707963267949"}, "1"},
        {"1üW", {"180"}, "1"},
        {"0,5W", {"60"}, "1"},
        {"1E", {"45"}, "1"},
        {"0,5$q", {".479425538604203"}, "1"},
        {"1$$E", {"45"}, "1"},                      // back in degree mode
        {"3{Enter}4g", {"53.130102354156", "5"}, "2"},
        {"3{Enter}4gG", {"4", "3"}, "2"},
    };
    for (const CommandCase& c : cases) expect_levels(c);
}

// The digits behind the point are read in pairs: 2.1530 is 2 hours, 15 minutes and 30 seconds, so
// d gives 2 + 15/60 + 30/3600 = 2.258333. D goes the other way.
TEST(Commands, HoursMinutesSeconds) {
    const CommandCase cases[] = {
        {"1,3d", {"1.5"}, "1"},
        {"1,5D", {"1.3"}, "1"},
        {"2,1530d", {"2.25833333333333"}, "1"},
        {"2,25D", {"2.15"}, "1"},
    };
    for (const CommandCase& c : cases) expect_levels(c);
}

TEST(Commands, StoreAndRecallThroughTheRegisterWindow) {
    StakulusSession session;
    // run returns a screen for each {dump} and then the final one, here four. The register number
    // is taken off the stack, so level 1 shows the 5 again after 1s. The refusal of register 46 is
    // still open on the final screen.
    const auto screens = session.run(past_info("5{Enter}1s{dump}7{Enter}5s{dump}2S{dump}5{Enter}46s"));
    EXPECT_EQ(golden_screens("store_and_recall", screens), screens_text(screens));
    EXPECT_EQ(register_row(screens[0], 5), "5") << "register 1 is the bottom row";
    EXPECT_EQ(level(screens[0], 1), "5");
    EXPECT_EQ(register_row(screens[1], 1), "7") << "register 5 is the top row";
    EXPECT_EQ(level(screens[2], 1), "0") << "recall replaces x by register 2";
    EXPECT_NE(screens.back().find(" wrong parameter !"), std::string::npos);
}

TEST(Commands, RefusalsLeaveTheStackAsItWas) {
    const struct {
        const char* keys;
        const char* message;
        const char* level_1;
    } cases[] = {
        {"2Q", " 1 >= argument >= -1 !", "2"},
        {"2W", " 1 >= argument >= -1 !", "2"},
        {"4üZ", " result is complex !", "-4"},
        {"$", " to few parameters ! ", ""},
        {"1{Enter}2{Enter}3{Enter}4A", " to few parameters ! ", "4"},
        {"1{Enter}2{Enter}3{Enter}b", " to few parameters ! ", "3"},
    };
    for (const auto& c : cases) {
        StakulusSession session;
        // The first screen is taken while the message box is open; the Esc closes it, so that the
        // last screen shows the stack after the refusal.
        const auto screens = session.run(past_info(std::string(c.keys) + "{dump}{Esc}"));
        EXPECT_NE(screens[0].find(c.message), std::string::npos) << c.keys << "\n" << screens[0];
        EXPECT_EQ(level(screens.back(), 1), c.level_1) << c.keys;
    }
}

TEST(Commands, CommandsThatPushRefuseOnAFullStack) {
    std::string full = "1";
    // The first {Enter} only closes the entry and the other 97 duplicate it, which makes 98 ones.
    for (int i = 0; i < 98; ++i) full += "{Enter}";
    full += "7{Enter}";  // 99 values, 7 on top
    for (const char* key : {"y", "v", "ß", "b", "S"}) {  // undrop, over, pi, pick, recall
        StakulusSession session;
        const auto screens = session.run(past_info(full + key + "{dump}{Esc}"));
        EXPECT_NE(screens[0].find(" stack overflow ! "), std::string::npos) << key << "\n" << screens[0];
        EXPECT_EQ(depth_shown(screens.back()), "99") << key;
        EXPECT_EQ(level(screens.back(), 1), "7") << key;
    }
}

// The error arises inside the calculation, and level 1 must still hold the operand. 170! is about
// 7.26E+306, so the factor 171 passes the largest double, about 1.8E+308. 32767 is the largest
// value CINT takes and gets as far as the product.
TEST(Commands, LibraryErrorsAbortTheCommand) {
    const struct {
        const char* keys;
        const char* message;
        const char* level_1;
    } cases[] = {
        {"0t", "err: 5", "0"},               // LN of 0
        {"0{Enter}0g", "err: 11", "0"},      // the angle of X = 0
        {"171a", "err: 5", "171"},           // the product overflows
        {"32767a", "err: 5", "32767"},
        {"32768a", "err: 6", "32768"},       // CINT fails first
        {"32768#", "err: 6", "32768"},
        {"1{Enter}2{Enter}3{Enter}10b", "err: 9", "10"},  // no slot 4 - 10
    };
    for (const auto& c : cases) {
        StakulusSession session;
        const auto screens = session.run(past_info(std::string(c.keys) + "{dump}{Esc}"));
        EXPECT_NE(screens[0].find(c.message), std::string::npos) << c.keys << "\n" << screens[0];
        EXPECT_EQ(level(screens.back(), 1), c.level_1) << c.keys;
    }
}

TEST(Commands, FixSetsTheDigitsOfLevelOne) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("2{Enter}3h4#"));
    EXPECT_EQ(level(screen, 1), ".33333") << "five significant digits";
    EXPECT_EQ(level(screen, 2), "2");
}

TEST(Commands, AngleModeChangesOnlyItsField) {
    StakulusSession session;
    const auto screens = session.run(past_info("1{dump}$"));
    EXPECT_EQ(field(screens[1], 1, 1, 8), "RADIAN");
    EXPECT_EQ(field(screens[0], 1, 9, 32), field(screens[1], 1, 9, 32));
}

TEST(Commands, ClearStackAndRegistersAskFirst) {
    StakulusSession session;
    // The screens by index: 0 the question of n, 1 after Esc, 2 with the stack cleared, 3 the
    // question of N, 4 with the registers cleared. Storing the 5 keeps it on the stack, so
    // together with the 7 the depth is 2.
    const auto screens =
        session.run(past_info("5{Enter}1s7{Enter}n{dump}{Esc}{dump}n{Enter}{dump}N{dump}{Enter}"));
    EXPECT_EQ(golden_screens("clear_stack_and_registers", screens), screens_text(screens));
    EXPECT_EQ(depth_shown(screens[1]), "2") << "left without a choice";
    EXPECT_EQ(depth_shown(screens[2]), "0");
    EXPECT_EQ(register_row(screens[2], 5), "5") << "the registers stay";
    EXPECT_EQ(register_row(screens.back(), 5), "0");
}
