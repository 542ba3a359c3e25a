// Names on drive C: are looked up through an index of the host folder that
// follows what other processes do to the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/dos_error.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;
namespace fs = std::filesystem;

namespace {
// The folder's time set back, as for a folder nobody has touched for a while.
void age(const fs::path& folder) {
    const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), long_ago, 0), 0);
}
}  // namespace

// A small folder is read whole into an index; in a large one the host names
// a DOS name can have are asked for one by one.
class HostFolderLookup : public testing::TestWithParam<int> {};

TEST_P(HostFolderLookup, WhatAnotherProcessDoesToTheFolderIsSeenAtTheNextLookup) {
    std::string pattern = (fs::temp_directory_path() / "palmtop-lookup-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (int k = 0; k < GetParam(); ++k) dos_test::write_host_file(folder / ("F" + std::to_string(k) + ".DAT"), "");
    dos_test::write_host_file(folder / "OLD.TXT", "old");
    MachineConfig config;
    config.drive_c = folder;
    Machine machine(config);
    DosClient dos(machine);
    const auto read = [&](const std::string& name) {
        const auto opened = dos.open(name, 0);
        if (opened.carry) return std::string(opened.ax == dos_error::file_not_found ? "(not found)" : "(error)");
        const std::string text = dos.read(opened.ax, 20);
        dos.close(opened.ax);
        return text;
    };
    struct Step {
        const char* what;
        std::function<void()> host_change;
        const char* name;
        const char* expected;
    };
    const Step steps[] = {
        {"a file that was there", [] {}, "OLD.TXT", "old"},
        {"a file another process made", [&] { dos_test::write_host_file(folder / "nEw.txt", "new"); }, "NEW.TXT", "new"},
        {"a file another process removed", [&] { fs::remove(folder / "OLD.TXT"); }, "OLD.TXT", "(not found)"},
        {"a file another process renamed", [&] { fs::rename(folder / "nEw.txt", folder / "moved.txt"); }, "MOVED.TXT",
         "new"},
        {"of two host names with one DOS name the first in byte order",
         [&] { dos_test::write_host_file(folder / "MOVED.TXT", "upper"); }, "moved.txt", "upper"},
        {"a name without an extension, with a dot behind on the host",
         [&] { dos_test::write_host_file(folder / "plain.", "plain"); }, "PLAIN", "plain"},
    };
    for (const Step& step : steps) {
        age(folder);
        EXPECT_EQ(read("NONE.TXT"), "(not found)") << "a lookup that reads the folder before the change";
        step.host_change();
        EXPECT_EQ(read(step.name), step.expected) << step.what;
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(FolderSizes, HostFolderLookup, testing::Values(0, 3000));
