// The statistics layer: the sums, the means and deviations, the fit over
// the axis transforms, the best fit, the estimates and the windows.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "calculator/stakulus_program.hpp"
#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "stakulus_session.hpp"

using namespace test_support;

namespace {
// RG mode chosen and its data cleared; the statistics layer on.
constexpr const char* rg_mode = "\"D{Enter}";

// The points of y = e^(1 + 2x) at x = 0.5, 1, 1.5, each y made in layer 0.
constexpr const char* exponential_points = "!0,5{Enter}2T\"z!1{Enter}3T\"z!1,5{Enter}4T\"z";

// The library's own operations, with the operands in the roles compiled
// code gives them: for l + r and l * r the left operand is pushed first
// (ARG), for l - r and l / r it ends on top (FAC).
namespace library {
using runtime::numbers::Real;
// A Real carries the bit pattern of a double, so bit_cast is the whole conversion. An int fits a
// double exactly; no rounding enters here.
Real integer(int v) { return Real{std::bit_cast<std::uint64_t>(double(v))}; }
Real add(Real l, Real r) { return runtime::numbers::real_add(r, l).value; }
Real sub(Real l, Real r) { return runtime::numbers::real_sub(l, r).value; }
Real mul(Real l, Real r) { return runtime::numbers::real_mul(r, l).value; }
Real div(Real l, Real r) { return runtime::numbers::real_div_swapped(l, r).value; }
// Squares through the power function with exponent 2 and not through mul(x, x). The results are
// compared bit by bit, so the rounding has to come about in the same way as in the calculator.
Real squared(Real x) { return runtime::numbers::real_power(x, integer(2)).value; }
Real ln(Real x) { return runtime::numbers::real_log(x).value; }
Real sqr(Real x) { return runtime::numbers::real_sqr(x).value; }
Real recip(Real x) { return div(integer(1), x); }
}  // namespace library

using Registers = std::array<runtime::numbers::Real, 47>;

// The registers 0..46 as they are in the data segment at every dump.
std::vector<Registers> registers_at_dumps(StakulusSession& session, const std::string& keys) {
    // Types the keys ahead and runs STAKULUS like StakulusSession::run, but collects register
    // values where that collects screens. It names the program itself, so the edition chosen for
    // the session plays no part here.
    auto& machine = *session.palmtop.machine;
    const calculator::CalcState state = calculator::define_stakulus().state;
    std::vector<Registers> dumps;
    machine.keyboard().push(platform::parse_key_notation(keys));
    machine.set_no_key_handler([&](bool blocking) {
        // One empty poll may be a passing look at the keyboard, so it is let through. The second
        // in a row, or a blocking read, means that the calculator is waiting.
        if (!blocking && machine.keyboard_bios().consecutive_empty_polls() < 2) return;
        if (!machine.keyboard().take_dump()) throw platform::RunEnded{};
        const std::uint16_t ss = machine.regs().ss;
        // The array is reached through its descriptor: the word there is the offset of element 0
        // in the data segment. It is read afresh at each dump, so the code does not rely on the
        // array staying in place. Elements are 8 bytes apart; register 46 starts 368 bytes after
        // element 0.
        const std::uint16_t element_0 = machine.memory().read16(ss, state.registers.descriptor().offset);
        Registers r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i].bits = machine.memory().read64(ss, std::uint16_t(element_0 + 8 * i));
        dumps.push_back(r);
    });
    // RunEnded is the expected way out: the handler throws it once the calculator waits and no
    // dump marker is next.
    try {
        session.palmtop.run("STAKULUS");
    } catch (const platform::RunEnded&) {
    }
    // The handler holds references to locals of this function, and the machine outlives the call,
    // so it must be taken off before the return.
    machine.set_no_key_handler({});
    return dumps;
}

// One step of typed input. A weight of 3 counts the point three times, and -1 takes it away again.
struct WeightedPoint {
    int x, y, w;
};

// The sums of RG mode, each step weighted and added in its turn.
Registers sums_of(std::span<const WeightedPoint> points) {
    using namespace library;
    // All sums start at zero, as they do in the calculator after rg_mode has cleared its data.
    Registers r{};
    for (const WeightedPoint& p : points) {
        const Real x = integer(p.x), y = integer(p.y), w = integer(p.w);
        // The term is finished first, then multiplied by the weight, then added to the running
        // sum. Another order could round differently and break the comparison to the bit.
        const auto add_to = [&](int k, Real term) { r[k] = add(r[k], mul(term, w)); };
        // Register 21 is n, the sum of the weights and not the number of steps: 1, 3, 1, 1, 1 and
        // -1 give 6.
        r[21] = add(r[21], w);
        // Registers 22 to 24 sum x, 1/x and ln x, and 25 to 27 the squares of these. The copies in
        // 10 and 9 are the sum and the sum of squares that the x window shows in rows 1 and 2.
        add_to(22, x), r[10] = r[22], add_to(25, squared(x)), r[9] = r[25];
        add_to(23, recip(x)), add_to(24, ln(x)), add_to(26, recip(squared(x))), add_to(27, squared(ln(x)));
        // The same layout for y: 28 to 30 for y, 1/y and ln y, 31 to 33 for their squares, with
        // copies in 15 and 14 for the y window.
        add_to(28, y), r[15] = r[28], add_to(29, recip(y)), add_to(30, ln(y));
        add_to(31, squared(y)), r[14] = r[31], add_to(32, recip(squared(y))), add_to(33, squared(ln(y)));
        // The mixed sums 34 to 42 stand in groups of three: within a group the x transform
        // changes, from group to group the y transform. compute() relies on this order for its
        // index. Register 20 copies the plain sum of x times y for the regression window.
        add_to(34, mul(x, y)), r[20] = r[34], add_to(35, div(y, x)), add_to(36, mul(ln(x), y));
        add_to(37, div(x, y)), add_to(38, recip(mul(x, y))), add_to(39, div(ln(x), y));
        add_to(40, mul(x, ln(y))), add_to(41, div(ln(y), x)), add_to(42, mul(ln(x), ln(y)));
    }
    return r;
}

// Means, deviations and the fit for the transforms fit_x and fit_y.
void compute(Registers& r, int fit_x, int fit_y) {
    using namespace library;
    const Real n = r[21];
    // The square root of (sum of squares - sum^2 / n) / n, or over n - 1 for the sample. For 2 4 4
    // 4 5 5 7 9 this is 232 - 1600/8 = 32, then 32/8 = 4 and a deviation of 2; the sample gives
    // 32/7 and 2.13809.
    const auto deviation = [&](int squares, int sum, bool sample) {
        return sqr(div(sub(r[squares], div(squared(r[sum]), n)), sample ? sub(n, integer(1)) : n));
    };
    r[8] = div(r[22], n), r[7] = deviation(25, 22, false), r[6] = deviation(25, 22, true);
    r[13] = div(r[28], n), r[12] = deviation(31, 28, false), r[11] = deviation(31, 28, true);
    // Transforms count from 1: plain, reciprocal, logarithm. u and v are the transformed x and y.
    // With fit_x 3 and fit_y 2, u is register 24 (ln x), v is 29 (1/y) and uv is 3 + 30 + 6 = 39,
    // the sum of ln x / y.
    const int u = 21 + fit_x, uu = 24 + fit_x, v = 27 + fit_y, vv = 30 + fit_y, uv = fit_x + 30 + 3 * fit_y;
    const Real u_mean = div(r[u], n), v_mean = div(r[v], n);
    const Real u_deviation = deviation(uu, u, false), v_deviation = deviation(vv, v, false);
    // The common divisor of slope and intercept. For (1,2) (2,4) (3,6) it is 3*14 - 6*6 = 6; then
    // b = (3*28 - 6*12) / 6 = 2 and a = (14*12 - 6*28) / 6 = 0. It becomes zero when all points
    // share one u.
    const Real spread = sub(mul(n, r[uu]), squared(r[u]));
    r[17] = div(sub(mul(n, r[uv]), mul(r[u], r[v])), spread);
    r[18] = div(sub(mul(r[uu], r[v]), mul(r[u], r[uv])), spread);
    // The correlation is the covariance over the product of the two population deviations; the
    // sample deviations would not match its division by n.
    r[16] = div(sub(div(r[uv], n), mul(u_mean, v_mean)), mul(u_deviation, v_deviation));
}
}  // namespace

// Eight values chosen for round results: the sum is 40, the squares add up to 232, the mean is 5
// and the population deviation 2.
TEST(Statistics, SingleVariableMeanAndDeviations) {
    StakulusSession session;
    const auto screens = session.run(past_info("\"2z4z4z4z5z5z7z9z{dump}at"));
    EXPECT_EQ(golden_screens("sd_statistics", screens), screens_text(screens));
    // Angle brackets around the count stand for SD mode; RG mode shows guillemets.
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
    // The points lie on y = 2x. Screens 0 and 1 follow a and r, screen 2 the estimate 4G, and the
    // last one 10g.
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
    // Both estimates leave x on level 2 and y on level 1, whichever of the two was typed.
    EXPECT_EQ(level(screens[2], 1), "8") << "y for x = 4, above x";
    EXPECT_EQ(level(screens[2], 2), "4");
    EXPECT_EQ(level(screens.back(), 2), "5") << "x for y = 10, below y";
    EXPECT_EQ(level(screens.back(), 1), "10");
}

// Every sum, mean, deviation and fit to the bit, for weights 1, 3 and -1
// (a point added and taken away again), with values of one size so that the
// grouping of a term (1/(x*y), not 1/x/y) shows in its sum, and for two
// pairs of transforms (x against y, then ln x against 1/y).
TEST(Statistics, SumsAndFitsAreTheLibrarysResultsToTheBit) {
    // The last point repeats the fourth with weight -1. Adding and removing may leave rounding
    // traces in a sum, so sums_of has to go through the same steps in the same order.
    const WeightedPoint points[] = {{123456789, 987654321, 1}, {234567891, 876543219, 3}, {345678912, 765432198, 1},
                                    {567891234, 543219876, 1}, {456789123, 654321987, 1}, {567891234, 543219876, -1}};
    std::string keys = std::string(rg_mode);
    for (const WeightedPoint& p : points) {
        keys += std::to_string(p.x) + "{Enter}" + std::to_string(p.y);
        // z adds a point once and h removes it once; any other weight is typed as a third value
        // and taken by Z.
        keys += p.w == 1 ? "z" : p.w == -1 ? "h" : "{Enter}" + std::to_string(p.w) + "Z";
    }
    StakulusSession session;
    // The first dump has the fit of x against y. Then R opens the choice, d marks ln x and g marks
    // 1/y, and the second dump follows the Enter.
    const auto dumps = registers_at_dumps(session, past_info(keys + "a{dump}Rdg{Enter}{dump}"));
    // The loop below indexes both dumps, so a missing one has to end the test here.
    ASSERT_EQ(dumps.size(), 2u);
    // The sums do not depend on the chosen transforms, so they are built once; compute() then
    // overwrites the means, deviations and fit for each pair.
    Registers expected = sums_of(points);
    for (const auto& [fit_x, fit_y, dump] : {std::tuple{1, 1, dumps[0]}, std::tuple{3, 2, dumps[1]}}) {
        compute(expected, fit_x, fit_y);
        for (int i = 6; i <= 42; ++i) {
            // Register 19 gets no value from sums_of or compute: its row in the regression window
            // shows the formula.
            if (i == 19) continue;
            EXPECT_EQ(dump[i].bits, expected[i].bits)
                << "register " << i << " with transforms " << fit_x << ", " << fit_y << ": "
                << std::bit_cast<double>(dump[i].bits) << " instead of " << std::bit_cast<double>(expected[i].bits);
        }
    }
}

// The y window uses the same rows as the x window: the sum in row 1, the mean in row 3.
TEST(Statistics, YWindowShowsTheStatisticsOfY) {
    StakulusSession session;
    const std::string screen =
        session.screen_after(past_info(std::string(rg_mode) + "1{Enter}2z2{Enter}4z3{Enter}6zaT"));
    EXPECT_EQ(register_row(screen, 3), "4") << "mean of y";
    EXPECT_EQ(register_row(screen, 1), "12") << "sum of y";
    EXPECT_EQ(field(screen, 1, 26, 1), "y");
}

// 4 counts once and 2 three times, which makes 4. In the second session 5 - 1 - 3 leaves 1; the 3
// removed by h was never added, so removing does not look for an earlier point.
TEST(Statistics, AWeightAddsThePointThatManyTimes) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"4z2{Enter}3Z"));
    EXPECT_EQ(field(screen, 6, 23, 5), "<  4>");
    EXPECT_EQ(depth_shown(screen), "2") << "the weight is dropped";
    StakulusSession minus;
    const std::string removed = minus.screen_after(past_info("\"2{Enter}5Z3h1{Enter}2{Enter}3H"));
    EXPECT_EQ(field(removed, 6, 23, 5), "<  1>");
}

// Plotted as ln y against x the points form a straight line, so this pair of transforms gives r =
// 1 with a = 1 and b = 2. The y values are made as e^2, e^3 and e^4.
TEST(Statistics, BestFitFindsTheExponential) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(std::string(rg_mode) + exponential_points + "f"));
    EXPECT_EQ(register_row(screen, 2), "=e^(a+b*x)");
    EXPECT_EQ(register_row(screen, 3), "1") << "a";
    EXPECT_EQ(register_row(screen, 4), "2") << "b";
    EXPECT_EQ(register_row(screen, 5), "1") << "r";
}

// s marks 1/x and h marks ln y. The line ln y = a + b * (1/x) is shown solved for y, hence
// e^(a+b/x). The ready labels must be back once Enter has closed the choice.
TEST(Statistics, ChooseFitMarksTheTransformsUntilEnter) {
    StakulusSession session;
    const auto screens = session.run(past_info(std::string(rg_mode) + exponential_points + "R{dump}sh{dump}x{dump}{Enter}"));
    EXPECT_EQ(golden_screens("choose_fit", screens), screens_text(screens));
    EXPECT_EQ(field(screens[0], 8, 1, 39), "A║► x  │ 1/x │ lnx │► y  │ 1/y │ lny ║H");
    EXPECT_EQ(register_row(screens.back(), 2), "=e^(a+b/x)");
    EXPECT_EQ(field(screens.back(), 8, 1, 39), "A║ready│ST/RC│SD/RG│BST/░│X'/Y'│ Σ-/*║H");
}

TEST(Statistics, WindowsAndFitsOfTwoVariablesRefuseInSdMode) {
    // Each key gets a session of its own, so that no message box left open by one key can swallow
    // the next.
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

// With n = 1 the sample deviation divides by n - 1 = 0, error 11. Esc closes the message and t
// opens the window, which shows how far the calculation had come.
TEST(Statistics, OnePointMakesTheSampleDeviationDivideByZero) {
    StakulusSession session;
    const auto screens = session.run(past_info("\"5za{dump}{Esc}t"));
    EXPECT_NE(screens[0].find("err: 11"), std::string::npos);
    EXPECT_EQ(register_row(screens.back(), 3), "5") << "the mean was written";
    EXPECT_EQ(register_row(screens.back(), 5), "0") << "the sample deviation was not";
}

// A point the transformed sums refuse changes no sum at all.
TEST(Statistics, AnRgPointWithXOrYNotPositiveIsRefusedWhole) {
    // ü changes the sign. A zero fails at its reciprocal with error 11, a negative value at its
    // logarithm with error 5, whether it is x or y.
    const struct {
        const char* point;
        const char* error;
    } cases[] = {{"0{Enter}2", "err: 11"}, {"2ü{Enter}2", "err: 5"}, {"2{Enter}0", "err: 11"}, {"2{Enter}2ü", "err: 5"}};
    for (const auto& c : cases) {
        StakulusSession session;
        // The accepted point (1, 2) comes first, so the expected count 1, sums 1 and 1 and product
        // 2 are its traces alone.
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

// D changes the mode and then asks about clearing; Esc refuses the clearing alone. The count
// appears in the guillemets of RG mode, and the sum is still 3.
TEST(Statistics, DecliningTheClearingChangesTheModeAndKeepsTheSums) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"3zD{Esc}t"));
    EXPECT_EQ(field(screen, 6, 23, 5), "«  1»");
    EXPECT_EQ(register_row(screen, 1), "3");
}

TEST(Statistics, TheNormalLayerCoversTheCount) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info("\"3zt!"));
    // The border is built in a loop because its character takes several bytes. 2 + 35 + 3 cells
    // fill the row of 40.
    std::string covered = "═╦";
    for (int i = 0; i < 35; ++i) covered += "═";
    EXPECT_EQ(field(screen, 6, 1, 40), covered + "╦══");
    EXPECT_EQ(field(screen, 7, 1, 39), "Q║ SIN │ COS │ TAN │ LOG │ LN  │ X^2 ║Z");
    EXPECT_EQ(field(screen, 1, 26, 1), "│") << "the normal register window is back";
}

// With the regression window on, a register number counts from 15, since its rows show registers
// 16 to 20. The typed 40 therefore means 55, above the last register 46, and error 9 follows.
TEST(Statistics, StoreIntoTheRegressionWindowCanReachBeyondTheRegisters) {
    StakulusSession session;
    const std::string screen = session.screen_after(past_info(std::string(rg_mode) + "1{Enter}2zr1{Enter}40s"));
    EXPECT_NE(screen.find("err: 9"), std::string::npos) << "register 55 does not exist";
}
