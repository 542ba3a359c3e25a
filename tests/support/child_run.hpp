#pragma once
// A host command run in a child process that a test can stop with a signal
// once the command has shown a sign of progress (a file that holds a text).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class ChildRun {
public:
    explicit ChildRun(const std::vector<std::string>& words) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~ChildRun() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Whether `file` came to hold `text` within ten seconds.
    static bool wait_for_text(const std::filesystem::path& file, const std::string& text) {
        for (int k = 0; k < 1000; ++k) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream contents;
            contents << in.rdbuf();
            if (contents.str().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends `signal_number` and waits for the child's end.
    void stop(int signal_number) {
        ::kill(pid_, signal_number);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace test_support
