#pragma once
// Running the project's host commands from a test, as a user's shell would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace test_support {

struct CommandResult {
    std::string output;  // standard output
    int exit_code = -1;
};

// `text` as one word of a shell command line, whatever blanks or quotes it holds.
inline std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The path of one of the project's commands, for an argument vector.
inline std::string app_path(const std::string& name) { return std::string(KT_APPS_DIR) + "/" + name; }

// One of the project's commands, as the first word of a shell command line.
inline std::string app_command(const std::string& name) { return shell_quoted(std::string(KT_APPS_DIR) + "/" + name); }

// Runs `command_line` through the shell with no input; standard error goes to the test's log.
inline CommandResult run_command_line(const std::string& command_line) {
    CommandResult result;
    std::FILE* pipe = ::popen((command_line + " </dev/null").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), count);
    const int status = ::pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace test_support
