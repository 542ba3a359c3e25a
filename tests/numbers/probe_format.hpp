#pragma once
// The request and answer lines of the real-number probe protocol, for the
// requests the number routines answer.  Two evaluators share them: one on
// the pure routines, one through the library's services on a machine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numbers_test {

enum class Operands { fac_arg, fac, single, integer };
enum class AnswerKind { real, flags, integer, long_integer, single };

struct ProbeRequest {
    std::string name;
    std::uint8_t service = 0;
    Operands operands = Operands::fac;
    AnswerKind answer = AnswerKind::real;
    std::uint64_t fac = 0, arg = 0;  // also the single's bits, or AX
};

struct ProbeAnswer {
    AnswerKind kind = AnswerKind::real;
    std::uint64_t value = 0;  // FAC's bits, AX, DX:AX or the single's bits
    std::uint8_t status = 0;
    bool zero_flag = false, carry_flag = false;
    std::uint16_t error = 0;
};

// Nothing for an unknown request, a wrong operand count or bad digits.
std::optional<ProbeRequest> parse_probe_request(std::string_view line);
std::string format_probe_answer(const ProbeAnswer& answer);

constexpr std::string_view bad_request = "bad request";

// Answers by the pure routines, or by services called through int 62h in a
// fresh machine per request.
std::string answer_with_pure_routines(std::string_view line);
std::string answer_through_services(std::string_view line);

}  // namespace numbers_test
