// The statistics layer: the sums, the means and deviations, the fit over
// the axis transforms, the best fit, the estimates and the windows.
#include <gtest/gtest.h>

#include "stakulus_session.hpp"

using namespace test_support;

namespace {
// RG mode chosen and its data cleared; the statistics layer on.
constexpr const char* rg_mode = "\"D{Enter}";

// The points of y = e^(1 + 2x) at x = 0.5, 1, 1.5, each y made in layer 0.
constexpr const char* exponential_points = "!0,5{Enter}2T\"z!1{Enter}3T\"z!1,5{Enter}4T\"z";
}  // namespace

TEST(Statistics, SingleVariableMeanAndDeviations) {
    StakulusSession session;
    const auto screens = session.run(past_info("\"2z4z4z4z5z5z7z9z{dump}at"));
    EXPECT_EQ(golden_screens("sd_statistics", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 6, 23, 5), "<  8>");
    const std::string& window = screens.back();
    EXPECT_EQ(register_row(window, 5), "2.13809") << "sample deviation";
    EXPECT_EQ(register_row(window, 4), "2") << "population deviation";
    EXPECT_EQ(register_row(window, 3), "5") << "mean";
    EXPECT_EQ(register_row(window, 2), "232") << "sum of squares";
    EXPECT_EQ(register_row(window, 1), "40") << "sum";
    EXPECT_EQ(field(window, 1, 26, 1), "x");
    EXPECT_EQ(field(window, 5, 26, 1), "S");
    EXPECT_EQ(depth_shown(window), "8") << "the data stay on the stack";
}

TEST(Statistics, TwoVariablesFitEstimatesAndTheRegressionWindow) {
    StakulusSession session;
    const auto screens = session.run(
        past_info(std::string(rg_mode) + "1{Enter}2z2{Enter}4z3{Enter}6za{dump}r{dump}4G{dump}10g"));
    EXPECT_EQ(golden_screens("rg_regression", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 6, 23, 5), "«  3»");
    const std::string& window = screens[1];
    EXPECT_EQ(register_row(window, 5), "1") << "r";
    EXPECT_EQ(register_row(window, 4), "2") << "b";
    EXPECT_EQ(register_row(window, 3), "0") << "a";
    EXPECT_EQ(register_row(window, 2), "=(a+b*x)");
    EXPECT_EQ(register_row(window, 1), "28") << "the sum of x times y";
    EXPECT_EQ(level(screens[2], 1), "8") << "y for x = 4, above x";
    EXPECT_EQ(level(screens[2], 2), "4");
    EXPECT_EQ(level(screens.back(), 2), "5") << "x for y = 10, below y";
    EXPECT_EQ(level(screens.back(), 1), "10");
}

TEST(Statistics, YWindowShowsTheStatisticsOfY) {
    StakulusSession session;
    const std::string screen =
        session.screen_after(past_info(std::string(rg_mode) + "1{Enter}2z2{Enter}4z3{Enter}6zaT"));
    EXPECT_EQ(register_row(screen, 3), "4") << "mean of y";
    EXPECT_EQ(register_row(screen, 1), "12") << "sum of y";
    EXPECT_EQ(field(screen, 1, 26, 1), "y");
}

TEST(Statistics, AWeightAddsThePointThatManyTimes) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"4z2{Enter}3Z"));
    EXPECT_EQ(field(screen, 6, 23, 5), "<  4>");
    EXPECT_EQ(depth_shown(screen), "2") << "the weight is dropped";
    StakulusSession minus;
    const std::string removed = minus.screen_after(past_info("\"2{Enter}5Z3h1{Enter}2{Enter}3H"));
    EXPECT_EQ(field(removed, 6, 23, 5), "<  1>");
}

TEST(Statistics, BestFitFindsTheExponential) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(std::string(rg_mode) + exponential_points + "f"));
    EXPECT_EQ(register_row(screen, 2), "=e^(a+b*x)");
    EXPECT_EQ(register_row(screen, 3), "1") << "a";
    EXPECT_EQ(register_row(screen, 4), "2") << "b";
    EXPECT_EQ(register_row(screen, 5), "1") << "r";
}

TEST(Statistics, ChooseFitMarksTheTransformsUntilEnter) {
    StakulusSession session;
    const auto screens = session.run(past_info(std::string(rg_mode) + exponential_points + "R{dump}sh{dump}x{dump}{Enter}"));
    EXPECT_EQ(golden_screens("choose_fit", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 8, 1, 39), "A║► x  │ 1/x │ lnx │► y  │ 1/y │ lny ║H");
    EXPECT_EQ(register_row(screens.back(), 2), "=e^(a+b/x)");
    EXPECT_EQ(field(screens.back(), 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
}

TEST(Statistics, WindowsAndFitsOfTwoVariablesRefuseInSdMode) {
    for (const char* key : {"T", "r", "R", "f"}) {
        StakulusSession session;
        const std::string screen = session.screen_after(past_info(std::string("\"") + key));
        EXPECT_NE(screen.find(" to few parameters ! "), std::string::npos) << key;
    }
}

TEST(Statistics, KeysWithoutACommandInTheLayerAreNotDefined) {
    for (const char* key : {"Q", "w", "W", "e", "E", "A"}) {
        StakulusSession session;
        const std::string screen = session.screen_after(past_info(std::string("\"") + key));
        EXPECT_NE(screen.find(" key not defined !"), std::string::npos) << key;
    }
}

TEST(Statistics, OnePointMakesTheSampleDeviationDivideByZero) {
    StakulusSession session;
    const auto screens = session.run(past_info("\"5za{dump}{Esc}t"));
    EXPECT_NE(screens[0].find("err: 11"), std::string::npos);
    EXPECT_EQ(register_row(screens.back(), 3), "5") << "the mean was written";
    EXPECT_EQ(register_row(screens.back(), 5), "0") << "the sample deviation was not";
}

// A point the transformed sums refuse changes no sum at all.
TEST(Statistics, AnRgPointWithXOrYNotPositiveIsRefusedWhole) {
    const struct {
        const char* point;
        const char* error;
    } cases[] = {{"0{Enter}2", "err: 11"}, {"2ü{Enter}2", "err: 5"}, {"2{Enter}0", "err: 11"}, {"2{Enter}2ü", "err: 5"}};
    for (const auto& c : cases) {
        StakulusSession session;
        const auto screens =
            session.run(past_info(std::string(rg_mode) + "1{Enter}2z" + c.point + "z{dump}{Esc}t{dump}r"));
        EXPECT_NE(screens[0].find(c.error), std::string::npos) << c.point;
        EXPECT_EQ(field(screens[1], 6, 23, 5), "«  1»") << c.point;
        EXPECT_EQ(register_row(screens[1], 1), "1") << c.point << ": sum of x";
        EXPECT_EQ(register_row(screens[1], 2), "1") << c.point << ": sum of squares";
        EXPECT_EQ(register_row(screens.back(), 1), "2") << c.point << ": sum of x times y";
    }
}

TEST(Statistics, AnRgPointNeedsTwoValues) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(std::string(rg_mode) + "5z"));
    EXPECT_NE(screen.find(" to few parameters ! "), std::string::npos);
}

TEST(Statistics, DecliningTheClearingChangesTheModeAndKeepsTheSums) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"3zD{Esc}t"));
    EXPECT_EQ(field(screen, 6, 23, 5), "«  1»");
    EXPECT_EQ(register_row(screen, 1), "3");
}

TEST(Statistics, TheNormalLayerCoversTheCount) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"3zt!"));
    std::string covered = "═╦";
    for (int i = 0; i < 35; ++i) covered += "═";
    EXPECT_EQ(field(screen, 6, 1, 40), covered + "╦══");
    EXPECT_EQ(field(screen, 7, 1, 39), "Q║ SIN │ COS │ TAN │ LOG │ LN  │ X^2 ║Z");
    EXPECT_EQ(field(screen, 1, 26, 1), "│") << "the normal register window is back";
}

TEST(Statistics, StoreIntoTheRegressionWindowCanReachBeyondTheRegisters) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(std::string(rg_mode) + "1{Enter}2zr1{Enter}40s"));
    EXPECT_NE(screen.find("err: 9"), std::string::npos) << "register 55 does not exist";
}
