// The state file: what is written reads back the same; what cannot be
// written leaves the file that was there.
#include "state/state_file.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
state::SavedState sample_state() {
    state::SavedState saved;
    saved.fingerprint = 0x0123456789ABCDEF;
    saved.machine.memory.resize(platform::memory_size);
    for (std::size_t i = 0; i < saved.machine.memory.size(); ++i) saved.machine.memory[i] = std::uint8_t(i * 7);
    saved.machine.text_cells.fill('x');
    saved.machine.cursor = {4, 17};
    return saved;
}
}  // namespace

TEST(StateFile, ReadsBackWhatWasWrittenForTheSameFingerprintOnly) {
    const auto path = std::filesystem::path(::testing::TempDir()) / ("kt-state-" + std::to_string(::getpid()));
    const state::SavedState saved = sample_state();
    state::write_state_file(path, saved);
    const auto same = state::read_state_file(path, saved.fingerprint);
    ASSERT_TRUE(same && std::holds_alternative<state::SavedState>(*same));
    EXPECT_EQ(std::get<state::SavedState>(*same).machine, saved.machine);
    const auto other = state::read_state_file(path, saved.fingerprint + 1);
    ASSERT_TRUE(other && std::holds_alternative<state::Refusal>(*other));
    EXPECT_EQ(std::get<state::Refusal>(*other), state::Refusal::other_programs);
    std::filesystem::remove(path);
    EXPECT_FALSE(state::read_state_file(path, saved.fingerprint)) << "no file, nothing to resume";
}

// Where the new file cannot take the old one's place (here a folder has
// the name), the write fails naming the path and leaves nothing behind.
TEST(StateFile, AFailedWriteLeavesNoTemporaryBehind) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("kt-state-dir-" + std::to_string(::getpid()));
    const auto taken = folder / "taken";
    std::filesystem::create_directories(taken / "inside");
    try {
        state::write_state_file(taken, sample_state());
        ADD_FAILURE() << "the write succeeded";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find(taken.string()), std::string::npos) << failure.what();
    }
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{taken});
    EXPECT_TRUE(std::filesystem::exists(taken / "inside"));
    std::filesystem::remove_all(folder);
}
