// Every request in the vectors files must give the answer line that follows
// it: once from the pure number routines, once through the library's
// services on a machine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "probe_format.hpp"

namespace {

using Evaluator = std::string (*)(std::string_view);

// (line number, request, expected answer) for every request of a vectors file
std::vector<std::pair<int, std::pair<std::string, std::string>>> read_vectors(const std::string& name) {
    std::vector<std::pair<int, std::pair<std::string, std::string>>> cases;
    std::ifstream in(std::string(KT_TEST_DATA_DIR) + "/vectors/" + name);
    std::string line;
    int line_number = 0;
    std::string request;
    int request_line = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        if (request.empty()) {
            request = line;
            request_line = line_number;
        } else {
            cases.push_back({request_line, {request, line}});
            request.clear();
        }
    }
    EXPECT_TRUE(request.empty()) << name << ":" << request_line << ": request without an answer";
    return cases;
}

void check_vectors(const std::string& name, Evaluator evaluate) {
    const auto cases = read_vectors(name);
    ASSERT_FALSE(cases.empty()) << "no requests in " << name;
    for (const auto& [line_number, request_and_answer] : cases) {
        const auto& [request, expected] = request_and_answer;
        EXPECT_EQ(evaluate(request), expected) << name << ":" << line_number << ": " << request;
    }
}

class Vectors : public ::testing::TestWithParam<const char*> {};

TEST_P(Vectors, PureRoutinesGiveEveryAnswer) { check_vectors(GetParam(), numbers_test::answer_with_pure_routines); }
TEST_P(Vectors, ServicesGiveEveryAnswer) { check_vectors(GetParam(), numbers_test::answer_through_services); }

INSTANTIATE_TEST_SUITE_P(Files, Vectors, ::testing::Values("conversions.txt", "arith.txt", "functions.txt"));

}  // namespace
