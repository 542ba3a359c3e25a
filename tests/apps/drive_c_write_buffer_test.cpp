// What DOS reported written on drive C: is on the host however the run ends.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "support/child_run.hpp"
#include "support/com_program.hpp"
#include "support/command.hpp"

namespace fs = std::filesystem;
using test_support::ChildRun;
using test_support::ComProgram;

namespace {
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("kt-c-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// C:WRITE.COM writes 100 bytes to C:\OUT.DAT twice (the second time into the
// write buffer), prints "!" and runs on until it is stopped.
void save_buffered_writer(const fs::path& drive_c) {
    ComProgram()
        .create("C:\\OUT.DAT")
        .write(std::string(100, 'a'))
        .write(std::string(100, 'b'))
        .print('!')
        .loop_forever()
        .save(drive_c / "WRITE.COM");
}
}  // namespace

TEST(DriveCWriteBuffer, BytesReportedWrittenSurviveTheSignalsThatEndARun) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        const fs::path drive = fresh_folder("signal");
        save_buffered_writer(drive);
        ChildRun run({test_support::app_path("palmtop"), "--headless", "--drive", "C=" + drive.string(), "--printer",
                      (drive / "printer.txt").string(), "WRITE"});
        ASSERT_TRUE(ChildRun::wait_for_text(drive / "printer.txt", "!")) << "signal " << signal_number;
        run.stop(signal_number);
        EXPECT_EQ(fs::file_size(drive / "OUT.DAT"), 200u) << "signal " << signal_number;
        fs::remove_all(drive);
    }
}

TEST(DriveCWriteBuffer, AKillThatCannotBeCaughtLosesOnlyWhatTheLastMomentsWrote) {
    const fs::path drive = fresh_folder("kill");
    save_buffered_writer(drive);
    ChildRun run({test_support::app_path("palmtop"), "--headless", "--drive", "C=" + drive.string(), "--printer",
                  (drive / "printer.txt").string(), "WRITE"});
    ASSERT_TRUE(ChildRun::wait_for_text(drive / "printer.txt", "!"));
    EXPECT_TRUE(ChildRun::wait_for_text(drive / "OUT.DAT", std::string(100, 'b')))
        << "a buffer is on the host within moments";
    run.stop(SIGKILL);
    EXPECT_EQ(fs::file_size(drive / "OUT.DAT"), 200u);
    fs::remove_all(drive);
}

TEST(DriveCWriteBuffer, AHostFileSizeLimitIsAFullDisk) {
    const fs::path drive = fresh_folder("limit");
    // 3000 bytes at once against a limit of two blocks (512 or 1024 bytes each, as the shell
    // counts them): DOS takes what fits and the program goes on.
    ComProgram()
        .create("C:\\OUT.DAT")
        .write(std::string(3000, 'a'))
        .print('!')
        .mov(ComProgram::ax, 0x4C00)
        .interrupt(0x21)
        .save(drive / "WRITE.COM");
    const auto result = test_support::run_command_line("ulimit -f 2; " + test_support::app_command("palmtop") +
                                                       " --headless --drive C=" + drive.string() + " --printer " +
                                                       (drive / "printer.txt").string() + " WRITE");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(ChildRun::wait_for_text(drive / "printer.txt", "!"));
    EXPECT_TRUE(fs::file_size(drive / "OUT.DAT") == 1024 || fs::file_size(drive / "OUT.DAT") == 2048)
        << fs::file_size(drive / "OUT.DAT");
    fs::remove_all(drive);
}
