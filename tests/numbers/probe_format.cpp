/*
 * Turns a probe request line into a ProbeRequest and a ProbeAnswer back into its reply line; the
 * evaluation between the two is left to the caller. A constant table ties each request name to a
 * service code, the shape of its operands and the form of its answer. Parsing splits the line at
 * blanks, finds the row for the first word and reads the remaining words as that row demands.
 * Formatting goes by the answer's kind alone, and no state is kept between calls.
 */
#include "probe_format.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace numbers_test {

namespace {

struct RequestKind {
    std::string_view name;
    std::uint8_t service;
    Operands operands;
    AnswerKind answer;
};

// Names must be unique, because the search stops at the first match. The row count is part of the
// type: a row too many does not compile, while a count set too high adds rows with an empty name,
// which no word can match.
constexpr std::array<RequestKind, 22> request_kinds{{
    {"fp_add", 0x97, Operands::fac_arg, AnswerKind::real},
    {"fp_sub", 0x98, Operands::fac_arg, AnswerKind::real},
    {"fp_sub_rev", 0x99, Operands::fac_arg, AnswerKind::real},
    {"fp_mul", 0x9A, Operands::fac_arg, AnswerKind::real},
    {"fp_div", 0x9B, Operands::fac_arg, AnswerKind::real},
    {"fp_div_rev", 0x9C, Operands::fac_arg, AnswerKind::real},
    {"fp_power", 0x9F, Operands::fac_arg, AnswerKind::real},
    {"fp_compare", 0x9E, Operands::fac_arg, AnswerKind::flags},
    {"fp_sin", 0x73, Operands::fac, AnswerKind::real},
    {"fp_cos", 0x5A, Operands::fac, AnswerKind::real},
    {"fp_tan", 0x75, Operands::fac, AnswerKind::real},
    {"fp_atn", 0x59, Operands::fac, AnswerKind::real},
    {"fp_exp", 0x60, Operands::fac, AnswerKind::real},
    {"fp_log", 0x6A, Operands::fac, AnswerKind::real},
    {"fp_sqr", 0x74, Operands::fac, AnswerKind::real},
    {"fp_neg", 0x9D, Operands::fac, AnswerKind::real},
    {"fp_abs", 0x57, Operands::fac, AnswerKind::real},
    {"pop_int", 0x92, Operands::fac, AnswerKind::integer},
    {"pop_long", 0x93, Operands::fac, AnswerKind::long_integer},
    {"store_single", 0x94, Operands::fac, AnswerKind::single},
    {"push_single", 0x90, Operands::single, AnswerKind::real},
    {"push_int", 0x8E, Operands::integer, AnswerKind::real},
}};

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        // find gives npos, the largest value, when no blank follows, so the minimum makes the last
        // word end with the line.
        const auto end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// The length must match exactly, so leading zeros are required, and a 0x prefix or a sign is
// refused. Sixteen digits just fill the 64-bit value, so it cannot overflow.
std::optional<std::uint64_t> parse_hex(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A 16-bit register value: -32768..65535, reduced modulo 65536.
std::optional<std::uint64_t> parse_register(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The end check refuses trailing characters such as the x in 12x, which from_chars alone would
    // leave unread without an error.
    if (error != std::errc{} || end != text.data() + text.size() || value < -32768 || value > 65535) {
        return std::nullopt;
    }
    // Signed and unsigned spellings of a register meet here: -1 and 65535 both give 0xFFFF.
    return std::uint16_t(value);
}

}  // namespace

std::optional<ProbeRequest> parse_probe_request(std::string_view line) {
    const auto words = split_words(line);
    if (words.empty()) return std::nullopt;
    for (const RequestKind& kind : request_kinds) {
        if (kind.name != words[0]) continue;
        ProbeRequest request{std::string(kind.name), kind.service, kind.operands, kind.answer};
        const std::size_t operand_count = kind.operands == Operands::fac_arg ? 2 : 1;
        // Once the name has matched, a wrong word count ends the search with nothing; extra words
        // are not ignored.
        if (words.size() != operand_count + 1) return std::nullopt;
        std::optional<std::uint64_t> first;
        switch (kind.operands) {
            case Operands::fac_arg:
            case Operands::fac: first = parse_hex(words[1], 16); break;
            case Operands::single: first = parse_hex(words[1], 8); break;
            case Operands::integer: first = parse_register(words[1]); break;
        }
        if (!first) return std::nullopt;
        // fac holds the first operand whatever its width; arg stays 0 for requests with one
        // operand.
        request.fac = *first;
        if (kind.operands == Operands::fac_arg) {
            const auto second = parse_hex(words[2], 16);
            if (!second) return std::nullopt;
            request.arg = *second;
        }
        return request;
    }
    return std::nullopt;
}

std::string format_probe_answer(const ProbeAnswer& answer) {
    char text[96];
    const bool failed = answer.error != 0;
    switch (answer.kind) {
        case AnswerKind::real:
            std::snprintf(text, sizeof text, "fac=%016llX status=%u error=%u",
                          static_cast<unsigned long long>(answer.value), unsigned(answer.status), unsigned(answer.error));
            break;
        case AnswerKind::flags:
            std::snprintf(text, sizeof text, "zf=%d cf=%d error=%u", int(answer.zero_flag), int(answer.carry_flag),
                          unsigned(answer.error));
            break;
        case AnswerKind::integer:
            // A failed conversion has no value to show, so a dash replaces it; the real reply
            // above prints its value beside the error instead.
            if (failed) return "ax=- error=" + std::to_string(answer.error);
            // The cast brings back the sign of the 16-bit register: a stored 0xFFFF prints as
            // ax=-1.
            std::snprintf(text, sizeof text, "ax=%d error=0", int(std::int16_t(answer.value)));
            break;
        case AnswerKind::long_integer:
            if (failed) return "dxax=- error=" + std::to_string(answer.error);
            std::snprintf(text, sizeof text, "dxax=%ld error=0", long(std::int32_t(answer.value)));
            break;
        case AnswerKind::single:
            if (failed) return "single=- error=" + std::to_string(answer.error);
            std::snprintf(text, sizeof text, "single=%08X error=0", unsigned(answer.value));
            break;
    }
    return text;
}

}  // namespace numbers_test
