/*
 * Answers one probe request line from start to finish: it splits the line into words, finds the
 * request by name, reads the operands, calls the number routine and returns the reply text.
 * Requests on two reals and on one real live in two maps from name to callable, and each callable
 * both computes and formats. The two requests whose operand is not a 16-digit real are handled
 * apart, after both maps have been searched. The reply layouts are those of format_probe_answer,
 * so a change to one must be made to the other.
 */
#include "probe_request.hpp"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "runtime/numbers/real_arith.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_functions.hpp"
#include "runtime/numbers/status_error.hpp"

namespace numbers_test {

namespace {

using namespace runtime::numbers;

// The words are views into the line, so they are valid only as long as the caller's text. Runs of
// blanks count as one separator, and an empty or blank line gives no words.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const auto end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// Returns nothing unless the text has exactly the given number of digits and each of them is read
// as hexadecimal.
std::optional<std::uint64_t> parse_hex(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint16_t> parse_register(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Numbers too large for an int already fail in from_chars; the range check then limits the
    // rest to what 16 bits can hold, signed or unsigned.
    if (error != std::errc{} || end != text.data() + text.size() || value < -32768 || value > 65535) {
        return std::nullopt;
    }
    return std::uint16_t(value);
}

std::string real_answer(RealResult result, StatusErrorRule rule) {
    // The longest line, with ten digits each for status and error, has 55 characters and so fits
    // with its terminator.
    char text[64];
    std::snprintf(text, sizeof text, "fac=%016llX status=%u error=%u", static_cast<unsigned long long>(result.value.bits),
                  unsigned(result.status), unsigned(status_error(result.status, rule)));
    return text;
}

using Unary = std::function<std::string(Real)>;
using Binary = std::function<std::string(Real fac, Real arg)>;

// Adapts a routine that returns a RealResult to the map's type. The pointer is captured by value,
// so the callable stays usable after this returns. real_neg and real_abs give a bare Real, which
// is why their entries are written out with a normal status.
Unary function(RealResult (*f)(Real)) {
    return [f](Real fac) { return real_answer(f(fac), StatusErrorRule::general); };
}

// Callables take FAC first and ARG second, as in the request line; the power entry swaps them
// because real_power wants the base first.
const std::map<std::string_view, Binary>& binary_requests() {
    // Built on the first call and kept from then on. Returning the same map each time is what
    // allows the caller to compare an iterator from one call with end() from another.
    static const std::map<std::string_view, Binary> requests{
        {"fp_add", [](Real f, Real a) { return real_answer(real_add(f, a), StatusErrorRule::general); }},
        {"fp_sub", [](Real f, Real a) { return real_answer(real_sub(f, a), StatusErrorRule::general); }},
        {"fp_sub_rev", [](Real f, Real a) { return real_answer(real_sub_reversed(f, a), StatusErrorRule::general); }},
        {"fp_mul", [](Real f, Real a) { return real_answer(real_mul(f, a), StatusErrorRule::general); }},
        {"fp_div", [](Real f, Real a) { return real_answer(real_div_swapped(f, a), StatusErrorRule::division); }},
        {"fp_div_rev", [](Real f, Real a) { return real_answer(real_div(f, a), StatusErrorRule::division); }},
        {"fp_power", [](Real f, Real a) { return real_answer(real_power(a, f), StatusErrorRule::power); }},
        {"fp_compare",
         [](Real f, Real a) {
             const CompareFlags flags = real_compare(f, a);
             return "zf=" + std::to_string(int(flags.zero)) + " cf=" + std::to_string(int(flags.carry)) + " error=0";
         }},
    };
    return requests;
}

const std::map<std::string_view, Unary>& unary_requests() {
    static const std::map<std::string_view, Unary> requests{
        {"fp_sin", function(real_sin)},
        {"fp_cos", function(real_cos)},
        {"fp_tan", function(real_tan)},
        {"fp_atn", function(real_atn)},
        {"fp_exp", function(real_exp)},
        {"fp_log", function(real_log)},
        {"fp_sqr", function(real_sqr)},
        {"fp_neg", [](Real f) { return real_answer({real_neg(f), Status::normal}, StatusErrorRule::general); }},
        {"fp_abs", [](Real f) { return real_answer({real_abs(f), Status::normal}, StatusErrorRule::general); }},
        {"pop_int",
         [](Real f) {
             const IntConversion n = real_to_int(f);
             return n.overflow ? std::string("ax=- error=6") : "ax=" + std::to_string(n.value) + " error=0";
         }},
        {"pop_long",
         [](Real f) {
             const LongConversion n = real_to_long(f);
             return n.overflow ? std::string("dxax=- error=6") : "dxax=" + std::to_string(n.value) + " error=0";
         }},
        {"store_single",
         [](Real f) {
             const SingleConversion s = real_to_single(f);
             // Both returns must name std::string, since a lambda's return type is deduced and a
             // literal or array here would not agree with the other.
             if (s.overflow) return std::string("single=- error=6");
             char text[32];
             std::snprintf(text, sizeof text, "single=%08X error=0", unsigned(s.value.bits));
             return std::string(text);
         }},
    };
    return requests;
}

}  // namespace

// Unknown names, wrong word counts and malformed operands all give the same "bad request" reply.
std::string answer_probe_request(std::string_view line) {
    const std::string bad = "bad request";
    const auto words = split_words(line);
    if (words.empty()) return bad;
    const std::string_view name = words[0];

    if (const auto it = binary_requests().find(name); it != binary_requests().end()) {
        if (words.size() != 3) return bad;
        const auto fac = parse_hex(words[1], 16), arg = parse_hex(words[2], 16);
        if (!fac || !arg) return bad;
        return it->second(Real{*fac}, Real{*arg});
    }
    if (const auto it = unary_requests().find(name); it != unary_requests().end()) {
        if (words.size() != 2) return bad;
        const auto fac = parse_hex(words[1], 16);
        if (!fac) return bad;
        return it->second(Real{*fac});
    }
    // What remains is a push request or an unknown name; both pushes take one operand.
    if (words.size() != 2) return bad;
    if (name == "push_single") {
        const auto single = parse_hex(words[1], 8);
        if (!single) return bad;
        // Eight hexadecimal digits fit in 32 bits, so the narrowing loses nothing.
        return real_answer({single_to_real(Single{std::uint32_t(*single)}), Status::normal}, StatusErrorRule::general);
    }
    if (name == "push_int") {
        const auto ax = parse_register(words[1]);
        if (!ax) return bad;
        // The register is read as signed: 65535 becomes -1 and is pushed as the real -1.
        return real_answer({int_to_real(std::int16_t(*ax)), Status::normal}, StatusErrorRule::general);
    }
    return bad;
}

}  // namespace numbers_test
