/*
 * Reads one request line into an operation with typed operands, and writes texts back in the same
 * quoted form. parse_request looks the first word up in a table of forms, then reads one operand
 * for each kind the form lists, with Words as the cursor that moves along the line. A failure at
 * any step comes back as an empty optional, so a caller gets either a complete request or nothing.
 */
#include "apps/probe/request.hpp"

#include <array>
#include <charconv>

namespace apps::probe {

namespace {

using runtime::numbers::Real;
using runtime::numbers::Single;

enum class OperandKind : std::uint8_t { real, single, reg, text };

// A row of the request table: the word on the line, the operation it selects, and the operand
// kinds in the order they are written.
struct RequestForm {
    std::string_view name{};
    Operation operation{};
    std::vector<OperandKind> operands{};
};

const std::vector<RequestForm>& request_forms() {
    using K = OperandKind;
    using O = Operation;
    // Built once, on the first call. The order of the kinds fixes the indexes used to fetch the
    // operands later: str_digits has its register at 0 and its real at 1, and the evaluators rely
    // on that. A new operation needs a row here as well as a case in the evaluator.
    static const std::vector<RequestForm> forms{
        {"fp_add", O::fp_add, {K::real, K::real}},
        {"fp_sub", O::fp_sub, {K::real, K::real}},
        {"fp_sub_rev", O::fp_sub_rev, {K::real, K::real}},
        {"fp_mul", O::fp_mul, {K::real, K::real}},
        {"fp_div", O::fp_div, {K::real, K::real}},
        {"fp_div_rev", O::fp_div_rev, {K::real, K::real}},
        {"fp_power", O::fp_power, {K::real, K::real}},
        {"fp_compare", O::fp_compare, {K::real, K::real}},
        {"fp_sin", O::fp_sin, {K::real}},
        {"fp_cos", O::fp_cos, {K::real}},
        {"fp_tan", O::fp_tan, {K::real}},
        {"fp_atn", O::fp_atn, {K::real}},
        {"fp_exp", O::fp_exp, {K::real}},
        {"fp_log", O::fp_log, {K::real}},
        {"fp_sqr", O::fp_sqr, {K::real}},
        {"fp_int", O::fp_int, {K::real}},
        {"fp_neg", O::fp_neg, {K::real}},
        {"fp_abs", O::fp_abs, {K::real}},
        {"fp_sgn", O::fp_sgn, {K::real}},
        {"pop_int", O::pop_int, {K::real}},
        {"pop_long", O::pop_long, {K::real}},
        {"store_single", O::store_single, {K::real}},
        {"push_single", O::push_single, {K::single}},
        {"push_int", O::push_int, {K::reg}},
        {"str", O::str, {K::real}},
        {"str_digits", O::str_digits, {K::reg, K::real}},
        {"val", O::val, {K::text}},
        {"using", O::using_number, {K::text, K::real}},
        {"using_str", O::using_string, {K::text, K::text}},
        {"hex", O::hex, {K::real}},
        {"oct", O::oct, {K::real}},
        {"bin", O::bin, {K::real}},
        {"rnd", O::rnd, {}},
        {"randomize", O::randomize, {K::real}},
    };
    return forms;
}

// The word must have exactly the given number of digits, so leading zeros cannot be left out. With
// 16 digits the value just fills 64 bits, so it cannot overflow.
std::optional<std::uint64_t> read_hex(std::string_view word, std::size_t digits) {
    if (word.size() != digits) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // the end is compared too; otherwise "12G4" would be read as 12.
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

std::optional<Register> read_register(std::string_view word) {
    if (word.starts_with('+')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
    // Signed and unsigned spellings share one range, and the cast below folds them together: -1
    // and 65535 both give 65535, and -32768 gives 32768.
    if (error != std::errc{} || end != word.data() + word.size() || value < -32768 || value > 65535) {
        return std::nullopt;
    }
    return Register{std::uint16_t(value)};
}

// Gives -1 for a character that is no hex digit, which text uses to tell a real \xHH escape from a
// plain backslash.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads the next operand word (a text in quotes may hold blanks) and moves
// the line past it and the blanks behind it.
class Words {
public:
    // Leading blanks are skipped here, and word and text skip those behind what they read, so the
    // rest starts at a word or is empty. That is what lets done test for emptiness alone.
    explicit Words(std::string_view line) : rest_(line) { skip_blanks(); }

    bool done() const { return rest_.empty(); }

    std::optional<std::string_view> word() {
        if (rest_.empty()) return std::nullopt;
        // With no blank left, find gives npos, and the minimum then takes the rest of the line as
        // the word.
        const std::size_t end = std::min(rest_.find(' '), rest_.size());
        const std::string_view w = rest_.substr(0, end);
        rest_.remove_prefix(end);
        skip_blanks();
        return w;
    }

    // Reads a quoted text and undoes its escapes: "a\x41\"" gives the three bytes a, A and a
    // double quote. When the closing quote is missing or something is glued to it, nothing is
    // returned and the whole line is refused.
    std::optional<std::string> text() {
        if (!rest_.starts_with('"')) return std::nullopt;
        std::string bytes;
        std::size_t i = 1;
        while (i < rest_.size() && rest_[i] != '"') {
            if (rest_[i] != '\\') {
                bytes += rest_[i++];
                continue;
            }
            // A backslash at the very end of the line has no next character; the zero used instead
            // matches no escape, so the backslash is taken as itself.
            const char escaped = i + 1 < rest_.size() ? rest_[i + 1] : '\0';
            if (escaped == '\\' || escaped == '"') {
                bytes += escaped;
                i += 2;
            } else if (escaped == 'x' && i + 3 < rest_.size() && hex_digit_value(rest_[i + 2]) >= 0 &&
                       hex_digit_value(rest_[i + 3]) >= 0) {
                bytes += char(hex_digit_value(rest_[i + 2]) * 16 + hex_digit_value(rest_[i + 3]));
                i += 4;
            } else {
                bytes += rest_[i++];  // a backslash that starts no escape stands for itself
            }
        }
        // The loop ran off the line without meeting a closing quote. This also happens when the
        // last quote is escaped.
        if (i >= rest_.size()) return std::nullopt;
        rest_.remove_prefix(i + 1);
        // a text ends at a blank or at the end of the line
        if (!rest_.empty() && rest_[0] != ' ') return std::nullopt;
        skip_blanks();
        return bytes;
    }

private:
    void skip_blanks() {
        const std::size_t start = rest_.find_first_not_of(' ');
        rest_.remove_prefix(start == std::string_view::npos ? rest_.size() : start);
    }

    // A view into the caller's line, so the line must outlive this object and the words it hands
    // out.
    std::string_view rest_{};
};

std::optional<Operand> read_operand(Words& words, OperandKind kind) {
    // Texts go first because they may hold blanks, which word would split on. The text case in the
    // switch below is therefore not reached.
    if (kind == OperandKind::text) {
        std::optional<std::string> text = words.text();
        if (!text) return std::nullopt;
        return Operand{std::move(*text)};
    }
    const std::optional<std::string_view> word = words.word();
    if (!word) return std::nullopt;
    switch (kind) {
        case OperandKind::real:
            if (const auto bits = read_hex(*word, 16)) return Operand{Real{*bits}};
            return std::nullopt;
        case OperandKind::single:
            if (const auto bits = read_hex(*word, 8)) return Operand{Single{std::uint32_t(*bits)}};
            return std::nullopt;
        case OperandKind::reg:
            if (const auto reg = read_register(*word)) return Operand{*reg};
            return std::nullopt;
        case OperandKind::text:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Request> parse_request(std::string_view line) {
    // A line from a file with CR LF endings keeps its CR after getline, and it would otherwise
    // stick to the last word and spoil it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    Words words(line);
    const std::optional<std::string_view> name = words.word();
    if (!name) return std::nullopt;
    for (const RequestForm& form : request_forms()) {
        if (form.name != *name) continue;
        Request request{form.operation, {}};
        for (const OperandKind kind : form.operands) {
            std::optional<Operand> operand = read_operand(words, kind);
            if (!operand) return std::nullopt;
            request.operands.push_back(std::move(*operand));
        }
        // Anything left after the last operand makes the request bad, so surplus operands are
        // refused and not ignored.
        if (!words.done()) return std::nullopt;
        return request;
    }
    return std::nullopt;
}

bool is_echoed_line(std::string_view line) {
    // Removing the CR first makes a line with nothing but a CR count as empty. A line of blanks
    // does not count as empty: it goes on to parse_request, which finds no name in it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line.empty() || line.starts_with('#');
}

// The result can be read back by Words::text to the same bytes, so the two must change together.
std::string quote_text(std::string_view bytes) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : bytes) {
        // char may be signed, so the byte is made unsigned before the comparisons and shifts: E1h
        // then gives the digits E and 1, written \xE1.
        const auto b = std::uint8_t(c);
        if (b == '\\' || b == '"') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b > 0x7E) {
            out += "\\x";
            out += hex_digits[b >> 4];
            out += hex_digits[b & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace apps::probe
