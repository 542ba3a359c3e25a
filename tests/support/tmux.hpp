#pragma once
// A terminal UI in tmux, driven as a person would: start it, look, type, leave.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/command.hpp"

namespace test_support {

class Tmux {
public:
    // The command runs with a state folder of its own (XDG_STATE_HOME), empty at the start. The
    // folder is made by mkdtemp, never named after the process: process numbers come round again
    // within one test run, and a folder left by an earlier test would hand its state on.
    explicit Tmux(const std::string& command, int width = 100, int height = 24)
        : state_home_(unique_folder()), socket_(state_home_.filename().string()) {
        run("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
            shell_quoted("export XDG_STATE_HOME=" + shell_quoted(state_home_.string()) + "; " + command));
        pane_group_ = std::atoi(run("display-message -p '#{pane_pid}'").output.c_str());
    }
    // The folder goes only after the pane's programs have ended: a calculator closed with its
    // terminal keeps its state as it goes, and would otherwise write it into a removed folder.
    ~Tmux() {
        close();
        for (int i = 0; i < 250 && pane_group_ > 0 && ::kill(-pane_group_, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::error_code ignored;
        std::filesystem::remove_all(state_home_, ignored);
    }
    const std::filesystem::path& state_home() const { return state_home_; }
    // Closes the terminal: its programs get SIGHUP.
    void close() { run("kill-server"); }
    std::string screen() { return run("capture-pane -p").output; }
    std::vector<std::string> screen_lines() {
        std::vector<std::string> lines;
        std::istringstream text(screen());
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    void keys(const std::string& keys) { run("send-keys " + keys); }
    // Waits until the screen shows `text`, for at most `tries` looks 20 ms apart (ten seconds: a
    // loaded machine can take seconds to start a program, and a wait that succeeds ends at once).
    bool wait_for(const std::string& text, int tries = 500) {
        for (int i = 0; i < tries; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    test_support::CommandResult run(const std::string& arguments) {
        return run_command_line("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
    }
    static std::filesystem::path unique_folder() {
        std::string name = (std::filesystem::temp_directory_path() / "kt-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no folder for a terminal: " + name);
        return name;
    }
    std::filesystem::path state_home_;
    std::string socket_;
    int pane_group_ = 0;
};

inline bool tmux_present() { return run_command_line("command -v tmux >/dev/null").exit_code == 0; }

}  // namespace test_support
