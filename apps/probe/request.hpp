#pragma once
// One request line of the real-number probe protocol, read into the
// operation it names and its operands.  A line that cannot be read (unknown
// name, wrong operand count, bad hex, a broken text) gives nothing: the tool
// answers "bad request".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/numbers/real.hpp"

namespace apps::probe {

enum class Operation : std::uint8_t {
    fp_add, fp_sub, fp_sub_rev, fp_mul, fp_div, fp_div_rev, fp_power, fp_compare,
    fp_sin, fp_cos, fp_tan, fp_atn, fp_exp, fp_log, fp_sqr, fp_int, fp_neg, fp_abs,
    fp_sgn, pop_int, pop_long, store_single, push_single, push_int,
    str, str_digits, val, using_number, using_string, hex, oct, bin, rnd, randomize,
};

// A 16-bit register value (-32768..65535, reduced modulo 65536).
struct Register {
    std::uint16_t value = 0;
};

// A text operand: bytes of code page 437.
using Operand = std::variant<runtime::numbers::Real, runtime::numbers::Single, Register, std::string>;

struct Request {
    Operation operation{};
    std::vector<Operand> operands;  // in the order the protocol writes them

    runtime::numbers::Real real(std::size_t i) const { return std::get<runtime::numbers::Real>(operands[i]); }
    runtime::numbers::Single single(std::size_t i) const { return std::get<runtime::numbers::Single>(operands[i]); }
    std::uint16_t reg(std::size_t i) const { return std::get<Register>(operands[i]).value; }
    const std::string& text(std::size_t i) const { return std::get<std::string>(operands[i]); }
};

std::optional<Request> parse_request(std::string_view line);

// A line the tool echoes instead of answering: empty, or a comment.
bool is_echoed_line(std::string_view line);

// A text written as the protocol writes it: in double quotes, with "\\",
// "\"" and "\xHH" for the bytes below 20h, 22h, 5Ch and above 7Eh.
std::string quote_text(std::string_view bytes);

}  // namespace apps::probe
