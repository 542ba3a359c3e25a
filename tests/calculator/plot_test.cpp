// The plot of the statistics layer: the window asked with INPUT, the axes
// and points, the curve of the fit with its progress dots, a key that ends
// it, the curve's own error handler, and the way back to the text screen.
#include <gtest/gtest.h>

#include "stakulus_session.hpp"

using namespace test_support;

namespace {
// RG mode with the points of y = e^(1 + 2x) at x = 0.5, 1, 1.5, fitted.
constexpr const char* exponential_data = "\"D{Enter}!0,5{Enter}2T\"z!1{Enter}3T\"z!1,5{Enter}4T\"zf";
constexpr const char* window_0_2_0_60 = "0{Enter}2{Enter}0{Enter}60{Enter}";

int dots(const std::string& graphics) { return int(std::count(graphics.begin(), graphics.end(), '#')); }
bool dot(const std::string& graphics, int x, int y) { return graphics[std::size_t(y * 241 + x)] == '#'; }
}  // namespace

TEST(Plot, AnOddDepthIsRefusedAndTheStatisticsScreenComesBack) {
    StakulusSession session;
    const auto screens = session.run(past_info("\"D{Enter}5F" + std::string(window_0_2_0_60) + "{dump}{Esc}"));
    EXPECT_EQ(golden_screens("plot_odd_depth", screens), screens_text(screens));
    EXPECT_NE(screens[0].find("not enough data on stack !"), std::string::npos);
    EXPECT_EQ(field(screens.back(), 6, 23, 5), "«  0»");
    EXPECT_EQ(field(screens.back(), 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
    EXPECT_EQ(level(screens.back(), 1), "5");
}

TEST(Plot, NothingHappensInSdMode) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"1{Enter}2F"));
    EXPECT_EQ(level(screen, 1), "2");
    EXPECT_EQ(field(screen, 7, 1, 39), "Q║n≡/  │     │     │R≡/ ?│X≡/Y≡│ Σ+/*║Z");
}

TEST(Plot, TheWindowIsAskedUntilItIsValid) {
    StakulusSession session;
    // a negative minimum and a maximum below the minimum are asked again
    const auto screens = session.run(past_info(std::string(exponential_data) + "F-1{Enter}2{Enter}0{Enter}60{Enter}" +
                                               "3{Enter}2{Enter}0{Enter}60{Enter}{dump}" + window_0_2_0_60 + "{dump}"));
    EXPECT_EQ(field(screens[0], 1, 1, 40), "x-min ( >=0 )?");
    EXPECT_EQ(screens[1].size(), std::size_t(64 * 241)) << "the graphics screen";
}

TEST(Plot, AxesPointsAndAKeyThatEndsTheCurve) {
    StakulusSession session;
    // "a" lets the curve start; "b" waits already, so the curve ends at its first column
    const auto screens = session.run(past_info(std::string(exponential_data) + "F" + window_0_2_0_60 + "{dump}ab{dump} "));
    EXPECT_EQ(golden_screens("plot_points_and_ended_curve", screens), screens_text(screens));
    ASSERT_EQ(screens.size(), 3u);
    const std::string& points = screens[0];
    for (int x = 2; x <= 237; ++x) EXPECT_TRUE(dot(points, x, 61)) << "the x axis at row 61, column " << x;
    for (int y = 2; y <= 60; ++y) EXPECT_TRUE(dot(points, 2, y)) << "the y axis at column 2, row " << y;
    // the points (0.5, e^2), (1, e^3), (1.5, e^4): columns 61, 120, 179
    EXPECT_TRUE(dot(points, 61, 54));
    EXPECT_TRUE(dot(points, 120, 41));
    EXPECT_FALSE(dot(points, 179, 7)) << "e^4 = 54.6 is at row 6.4, so row 6";
    EXPECT_TRUE(dot(points, 179, 6));
    // The curve starts at x = dx, where the minimum 0 moves to, so its first
    // point lands on the y axis; the progress dot below is new.
    const std::string& ended = screens[1];
    EXPECT_EQ(dots(ended), dots(points) + 1);
    EXPECT_TRUE(dot(ended, 2, 63)) << "the progress dot of the first column";
    EXPECT_FALSE(dot(ended, 3, 63)) << "and no other";
    EXPECT_EQ(field(screens.back(), 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
    EXPECT_EQ(depth_shown(screens.back()), "6") << "the work slots are gone";
}

TEST(Plot, TheWholeCurveWithItsProgressDots) {
    StakulusSession session;
    session.polls_wait_only_on_an_unchanged_screen = true;
    const auto screens = session.run(past_info(std::string(exponential_data) + "F" + window_0_2_0_60 + " {dump} "));
    EXPECT_EQ(golden_screens("plot_whole_curve", screens), screens_text(screens));
    const std::string& curve = screens[0];
    for (int x = 2; x <= 237; ++x) EXPECT_TRUE(dot(curve, x, 63)) << "progress dot " << x;
    EXPECT_TRUE(dot(curve, 3, 58)) << "e^(1 + 4 dx) = 2.8 at row 58";
    EXPECT_TRUE(dot(curve, 61, 53)) << "e^2 = 7.4 at row 53 near x = 0.5";
}

// The fit e^(1 + 2x) overflows beyond x = 354.39, so with x up to 400 every
// column from 211 on fails: the curve's own handler skips each failing x
// (no progress dot there) and no error reaches the general handler.
TEST(Plot, TheCurveSkipsTheXWhereTheModelFails) {
    StakulusSession session;
    session.polls_wait_only_on_an_unchanged_screen = true;
    const auto screens = session.run(
        past_info(std::string(exponential_data) + "F0{Enter}400{Enter}0{Enter}60{Enter} {dump} {dump}F{dump}"));
    ASSERT_EQ(screens.size(), 4u);
    const std::string& curve = screens[0];
    ASSERT_EQ(curve.size(), std::size_t(64 * 241));
    for (int x = 2; x <= 210; ++x) EXPECT_TRUE(dot(curve, x, 63)) << "progress dot " << x << ", the model holds";
    for (int x = 211; x <= 237; ++x) EXPECT_FALSE(dot(curve, x, 63)) << "progress dot " << x << ", the model fails";
    EXPECT_EQ(screens[1].find("err:"), std::string::npos);
    EXPECT_EQ(field(screens[1], 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
    EXPECT_EQ(field(screens[2], 1, 1, 40), "new parameter ? (y/n)") << "the window is kept for the next plot";
}

TEST(Plot, EqualBoundsFailWithError11AndBringTheTextScreenBack) {
    StakulusSession session;
    const auto screens = session.run(past_info(std::string(exponential_data) + "F1{Enter}1{Enter}0{Enter}60{Enter}{dump}{Esc}"));
    EXPECT_NE(screens[0].find("err: 11"), std::string::npos);
    EXPECT_EQ(field(screens.back(), 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
    EXPECT_EQ(field(screens.back(), 2, 1, 5), "LAST:");
}
