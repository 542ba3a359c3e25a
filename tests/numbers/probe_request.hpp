#pragma once
// Answers one request line of the real-number probe protocol from the pure
// number routines, so the vectors files can be checked without a machine.
// Requests it does not know, or cannot read, answer "bad request".
#include <string>
#include <string_view>

namespace numbers_test {

std::string answer_probe_request(std::string_view line);

}  // namespace numbers_test
