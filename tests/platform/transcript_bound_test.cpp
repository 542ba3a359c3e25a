// The machine's transcript keeps only the latest console output, within its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.hpp"

TEST(TranscriptBound, KeepsTheLatestOutputWithinTheBound) {
    // The bounds cover nothing kept, one byte, far less than the output, more than the output, and
    // a large bound that is overrun.
    const struct {
        std::size_t bound;
        std::size_t printed;
    } cases[] = {{0, 50}, {1, 50}, {8, 50}, {64, 50}, {4096, 10'000}};
    for (const auto& c : cases) {
        platform::MachineConfig config;
        config.transcript_bytes = c.bound;
        platform::Machine machine(config);
        std::string printed;
        for (std::size_t i = 0; i < c.printed; ++i) {
            const auto code = std::uint8_t('a' + i % 26);
            machine.console_output(code);
            printed += char(code);
        }
        const std::string kept(machine.transcript().begin(), machine.transcript().end());
        EXPECT_LE(kept.size(), c.bound) << "bound " << c.bound;
        // Half the bound is the least that must remain, so old text may be dropped in blocks:
        // bound 8 after 50 characters allows 4 to 8 kept. With bound 64 at least min(50, 32) = 32
        // must remain.
        EXPECT_GE(kept.size(), std::min(c.printed, c.bound / 2)) << "bound " << c.bound;
        EXPECT_TRUE(printed.ends_with(kept)) << "bound " << c.bound;
    }
}

TEST(TranscriptBound, ARunKeepsWhatItsCharactersOneByOneKeep) {
    const struct {
        std::size_t bound;
        std::size_t run;
    } cases[] = {{1, 3}, {8, 3}, {8, 8}, {8, 21}, {64, 40}, {4096, 1000}};
    // Runs are shorter than the bound, equal to it or longer. With bound 64, the second run of 40
    // crosses the limit in its middle.
    for (const auto& c : cases) {
        platform::MachineConfig config;
        config.transcript_bytes = c.bound;
        platform::Machine one_by_one(config), in_runs(config);
        std::vector<std::uint8_t> run;
        // Five whole runs are fed, so the last one is flushed and both machines have received the
        // same characters when they are compared.
        for (std::size_t i = 0; i < 5 * c.run; ++i) {
            const auto code = std::uint8_t('a' + i % 26);
            one_by_one.console_output(code);
            run.push_back(code);
            if (run.size() == c.run) {
                in_runs.console_output(std::span<const std::uint8_t>(run));
                run.clear();
            }
        }
        EXPECT_EQ(in_runs.transcript(), one_by_one.transcript()) << "bound " << c.bound << ", runs of " << c.run;
        EXPECT_EQ(in_runs.text_console().cursor(), one_by_one.text_console().cursor()) << "bound " << c.bound;
    }
}
