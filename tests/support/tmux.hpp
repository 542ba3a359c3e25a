#pragma once
// A terminal UI in tmux, driven as a person would: start it, look, type, leave.
#include <unistd.h>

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
    // The command runs with a state folder of its own (XDG_STATE_HOME), empty at the start.
    explicit Tmux(const std::string& command, int width = 100, int height = 24)
        : socket_("kt-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)),
          state_home_(std::filesystem::temp_directory_path() / socket_) {
        std::filesystem::create_directories(state_home_);
        run("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
            shell_quoted("export XDG_STATE_HOME=" + shell_quoted(state_home_.string()) + "; " + command));
    }
    ~Tmux() {
        run("kill-server");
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
    static inline int counter_ = 0;
    std::string socket_;
    std::filesystem::path state_home_;
};

inline bool tmux_present() { return run_command_line("command -v tmux >/dev/null").exit_code == 0; }

}  // namespace test_support
