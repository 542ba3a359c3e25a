/*
 * Reads request/answer pairs from text files and pipes request lines through the realprobe
 * command, giving back its output lines and exit status. The shorter overloads only prepare
 * arguments for the longer ones. Problems are recorded as non-fatal test failures, so a caller
 * still receives whatever was read.
 */
#include "probe_runner.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/command.hpp"

namespace numbers_text_test {

std::vector<Vector> read_vectors(const std::string& name) {
    // The last component of the data directory is the area name, so that path must not end in a
    // slash.
    return read_vectors(std::filesystem::path(KT_TEST_DATA_DIR).filename().string(), name);
}

std::vector<Vector> read_vectors(const std::string& area, const std::string& name) {
    const std::string path = std::string(KT_TEST_DATA_DIR) + "/../" + area + "/vectors/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::vector<Vector> vectors;
    std::string line;
    int line_number = 0;
    bool want_answer = false;
    while (std::getline(in, line)) {
        ++line_number;
        // Skipped lines may even stand between a request and its answer, so no answer can be empty
        // or start with #.
        if (line.empty() || line[0] == '#') continue;
        if (want_answer) {
            vectors.back().answer = line;
        } else {
            vectors.push_back({line_number, line, {}});
        }
        want_answer = !want_answer;
    }
    EXPECT_FALSE(want_answer) << name << ": the last request has no answer";
    return vectors;
}

ProbeRun run_realprobe(const std::string& options, const std::vector<std::string>& input) {
    // The process id keeps test processes running in parallel apart; calls within one process
    // share the name and must not overlap.
    const std::filesystem::path input_file =
        std::filesystem::temp_directory_path() / ("realprobe-requests-" + std::to_string(::getpid()));
    {
        // The inner scope closes and flushes the file before the command reads it.
        std::ofstream out(input_file, std::ios::binary);
        for (const std::string& line : input) out << line << '\n';
    }
    // The options reach the shell unquoted, so a caller can add a redirection to them.
    const std::string command = test_support::app_command("realprobe") + " " + options + " < " + test_support::shell_quoted(input_file.string());
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_TRUE(pipe) << "cannot run " << command;
    if (pipe) {
        std::string line;
        // c is an int so that a byte FF stays distinct from EOF.
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c != '\n') {
                line += char(c);
                continue;
            }
            run.output.push_back(line);
            line.clear();
        }
        const int status = pclose(pipe);
        // -1 stands for a command that did not exit normally, for example one ended by a signal.
        run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(input_file);
    return run;
}

std::vector<std::string> run_realprobe(const std::string& options, const std::vector<Vector>& vectors) {
    std::vector<std::string> requests;
    for (const Vector& v : vectors) requests.push_back(v.request);
    const ProbeRun run = run_realprobe(options, requests);
    EXPECT_EQ(run.exit_status, 0);
    return run.output;
}

}  // namespace numbers_text_test
