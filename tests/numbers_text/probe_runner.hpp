#pragma once
// Runs the realprobe command over request lines and collects its answers.
#include <string>
#include <vector>

namespace numbers_text_test {

// A request line of a vectors file with the answer line that follows it.
struct Vector {
    int line_number = 0;
    std::string request;
    std::string answer;
};

// The request/answer pairs of tests/numbers_text/vectors/<name>; comment
// lines (#) and empty lines are skipped.
std::vector<Vector> read_vectors(const std::string& name);

// realprobe with the given options; one answer line per request.
std::vector<std::string> run_realprobe(const std::string& options, const std::vector<Vector>& vectors);

}  // namespace numbers_text_test
