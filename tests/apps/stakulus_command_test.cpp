#include <gtest/gtest.h>

#include "support/command.hpp"

using test_support::app_command;
using test_support::run_command_line;

TEST(StakulusCommand, EditionOneOneRunsStakul11) {
    const auto result =
        run_command_line(app_command("stakulus") + " --edition 1.1 --headless --keys '{dump}&' --screen -");
    EXPECT_EQ(result.exit_code, 0);
    // the start screen with the credits, then the angle mode on "&", which edition 2.01 does not know
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), " DEGREE │ Stakulus 1.1 │5│              ");
    EXPECT_NE(result.output.find(" RADIAN │"), std::string::npos) << result.output;
}
