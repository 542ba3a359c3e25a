// Every request in the vectors files, answered by the pure number routines,
// must give the answer line that follows it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "probe_request.hpp"

namespace {

void check_vectors_file(const std::string& name) {
    const std::string path = std::string(KT_TEST_DATA_DIR) + "/vectors/" + name;
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot open " << path;
    std::string line;
    int line_number = 0;
    int requests = 0;
    auto next_line = [&] {
        while (std::getline(in, line)) {
            ++line_number;
            if (!line.empty() && line[0] != '#') return true;
        }
        return false;
    };
    while (next_line()) {
        const std::string request = line;
        const int request_line = line_number;
        ASSERT_TRUE(next_line()) << name << ":" << request_line << ": request without an answer";
        EXPECT_EQ(numbers_test::answer_probe_request(request), line)
            << name << ":" << request_line << ": " << request;
        ++requests;
    }
    EXPECT_GT(requests, 0) << name << " holds no requests";
}

TEST(Vectors, Conversions) { check_vectors_file("conversions.txt"); }
TEST(Vectors, Arithmetic) { check_vectors_file("arith.txt"); }
TEST(Vectors, Functions) { check_vectors_file("functions.txt"); }

}  // namespace
