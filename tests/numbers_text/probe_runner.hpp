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

// The pairs of a vectors file elsewhere below tests/ (area/vectors/name).
std::vector<Vector> read_vectors(const std::string& area, const std::string& name);

// realprobe with the given options on the given input lines; its output
// lines and exit status.
struct ProbeRun {
    std::vector<std::string> output;
    int exit_status = -1;
};
ProbeRun run_realprobe(const std::string& options, const std::vector<std::string>& input);

// The requests of the vectors; one answer line per request.
std::vector<std::string> run_realprobe(const std::string& options, const std::vector<Vector>& vectors);

}  // namespace numbers_text_test
