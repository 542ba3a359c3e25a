#include "probe_runner.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace numbers_text_test {

std::vector<Vector> read_vectors(const std::string& name) {
    const std::string path = std::string(KT_TEST_DATA_DIR) + "/vectors/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::vector<Vector> vectors;
    std::string line;
    int line_number = 0;
    bool want_answer = false;
    while (std::getline(in, line)) {
        ++line_number;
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

std::vector<std::string> run_realprobe(const std::string& options, const std::vector<Vector>& vectors) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("realprobe-requests-" + std::to_string(::getpid()));
    {
        std::ofstream out(input);
        for (const Vector& v : vectors) out << v.request << '\n';
    }
    const std::string command = std::string(KT_APPS_DIR) + "/realprobe " + options + " < " + input.string();
    std::vector<std::string> answers;
    {
        const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        EXPECT_TRUE(pipe) << "cannot run " << command;
        std::string line;
        for (int c; pipe && (c = std::fgetc(pipe.get())) != EOF;) {
            if (c != '\n') {
                line += char(c);
                continue;
            }
            answers.push_back(line);
            line.clear();
        }
    }
    std::filesystem::remove(input);
    return answers;
}

}  // namespace numbers_text_test
