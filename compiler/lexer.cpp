/*
 * Turns BASIC source text into a list of tokens in one pass from left to right. The main loop
 * looks at the next character and hands over to a scanner, which consumes its text and appends the
 * token; blanks and comments leave none. The scanners share the read position, and the line and
 * column of each token derive from it. Errors go to the diagnostics and scanning continues, so one
 * call can report several. The list ends with an end-of-line and an end-of-file token, even for
 * empty source.
 */
#include "compiler/lexer.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace compiler {

namespace {

// The cast matters: a negative char passed to the ctype functions is undefined behaviour.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

class Lexer {
public:
    Lexer(std::string_view source, Diagnostics& diagnostics) : source_(source), diagnostics_(diagnostics) {}

    std::vector<Token> run() {
        while (!at_end()) {
            const char c = peek();
            if (c == '\n') {
                // Added before advance(), which moves on to the next line, so the token keeps the
                // position of the line it ends.
                add(TokenKind::end_of_line, "", here());
                advance();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                advance();
                continue;
            }
            if (c == '\'') {
                skip_to_line_end();
                continue;
            }
            if (is_digit(c) || (c == '.' && is_digit(peek(1)))) {
                decimal_number();
                continue;
            }
            if (c == '&') {
                based_number();
                continue;
            }
            if (c == '"') {
                string_constant();
                continue;
            }
            if (is_letter(c)) {
                word();
                continue;
            }
            if (c == '?') {  // the short form of PRINT
                add(TokenKind::word, "PRINT", here());
                advance();
                continue;
            }
            symbol();
        }
        if (tokens_.empty() || tokens_.back().kind != TokenKind::end_of_line)
            add(TokenKind::end_of_line, "", here());
        add(TokenKind::end_of_file, "", here());
        return std::move(tokens_);
    }

private:
    bool at_end() const { return pos_ >= source_.size(); }
    // Past the end this yields '\0', which no number or word scanner accepts, so they can look
    // ahead without a bounds check.
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0';
    }
    // Must not be called at the end of the source, since it reads the current character. It alone
    // moves pos_, which keeps the line count right.
    void advance() {
        if (source_[pos_] == '\n') {
            ++line_;
            line_start_ = pos_ + 1;
        }
        ++pos_;
    }
    SourcePosition here() const { return {line_, int(pos_ - line_start_) + 1}; }
    // The reference holds only until the next add(), which may reallocate the vector.
    Token& add(TokenKind kind, std::string text, SourcePosition at) {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.position = at;
        tokens_.push_back(std::move(t));
        return tokens_.back();
    }
    void skip_to_line_end() {
        while (!at_end() && peek() != '\n') advance();
    }

    void decimal_number() {
        const SourcePosition at = here();
        std::string digits;
        bool point = false, exponent = false, double_exponent = false;
        int significant_digits = 0;  // more than a single holds make the constant double
        while (is_digit(peek()) || (peek() == '.' && !point)) {
            point = point || peek() == '.';
            // Leading zeros do not count: 0.001234 has four significant digits. Zeros after the
            // first other digit do.
            if (is_digit(peek()) && (peek() != '0' || significant_digits > 0)) ++significant_digits;
            digits += peek();
            advance();
        }
        // The letter belongs to the number only if digits follow, with or without a sign. In 1ELSE
        // the E is left for the next word.
        if (const char e = upper(peek()); (e == 'E' || e == 'D') &&
            (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
            exponent = true;
            double_exponent = e == 'D';
            // strtod does not know the D exponent, so 1D3 is converted as 1E3.
            digits += 'E';
            advance();
            if (peek() == '+' || peek() == '-') {
                digits += peek();
                advance();
            }
            while (is_digit(peek())) {
                digits += peek();
                advance();
            }
        }
        Token& t = add(TokenKind::number, digits, at);
        t.number = std::strtod(digits.c_str(), nullptr);
        if (peek() == '%' || peek() == '&' || peek() == '!' || peek() == '#') {
            const char suffix = peek();
            advance();
            t.number_form = suffix == '%'   ? ConstantForm::integer
                            : suffix == '&' ? ConstantForm::long_integer
                            : suffix == '!' ? ConstantForm::single
                                            : ConstantForm::double_real;
            // The point alone is enough to refuse the suffix: 2.0% is an error although its value
            // is whole.
            if ((suffix == '%' || suffix == '&') && (point || exponent || t.number != std::floor(t.number)))
                diagnostics_.error(at, "an integer constant cannot have a fraction or an exponent");
            if ((suffix == '%' && std::fabs(t.number) > 32767) || (suffix == '&' && std::fabs(t.number) > 2147483647.0))
                diagnostics_.error(at, "constant out of range for its type");
            return;
        }
        // Without a suffix the spelling decides: 3.14159 is single and 3.1415927, with eight
        // digits, double. Whole numbers go by size: 32767 is integer, 32768 long and 3000000000
        // double.
        if (double_exponent || (point && significant_digits > 7)) t.number_form = ConstantForm::double_real;
        else if (point || exponent) t.number_form = ConstantForm::single;
        else if (t.number <= 32767) t.number_form = ConstantForm::integer;
        else if (t.number <= 2147483647.0) t.number_form = ConstantForm::long_integer;
        else t.number_form = ConstantForm::double_real;
        if (!std::isfinite(t.number)) diagnostics_.error(at, "constant out of range");
    }

    // &H hex, &O or & octal; the value is the 16-bit (or, with &, 32-bit) pattern.
    void based_number() {
        const SourcePosition at = here();
        advance();
        int base = 8;
        if (upper(peek()) == 'H') base = 16;
        if (upper(peek()) == 'H' || upper(peek()) == 'O') advance();
        std::string digits;
        const auto is_base_digit = [&](char c) {
            return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '7';
        };
        while (is_base_digit(peek())) {
            digits += peek();
            advance();
        }
        // Added even when no digits follow, so the parser still finds a number at this place.
        Token& t = add(TokenKind::number, "&" + digits, at);
        if (digits.empty()) {
            diagnostics_.error(at, base == 16 ? "&H needs hexadecimal digits" : "&O needs octal digits");
            return;
        }
        const bool long_form = peek() == '&';
        if (long_form) advance();
        const unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
        const unsigned long long limit = long_form ? 0xFFFFFFFFull : 0xFFFFull;
        // Eleven digits are enough for 32 bits in octal. Longer constants are refused even if they
        // only have leading zeros.
        if (digits.size() > 11 || value > limit) {
            diagnostics_.error(at, "constant out of range for its type");
            return;
        }
        if (long_form) {
            t.number = double(std::int32_t(std::uint32_t(value)));
            t.number_form = ConstantForm::long_integer;
        } else {
            // The top bit becomes the sign: &HFFFF is -1 and &H8000 is -32768, while &HFFFF& is
            // 65535.
            t.number = double(std::int16_t(std::uint16_t(value)));
            t.number_form = ConstantForm::integer;
        }
    }

    // The token text leaves out the quotes. A doubled quote is no escape: it closes one string and
    // opens another.
    void string_constant() {
        const SourcePosition at = here();
        advance();
        std::string text;
        // a string that the line ends is closed there, as the interpreters take it
        while (!at_end() && peek() != '"' && peek() != '\n') {
            text += peek();
            advance();
        }
        if (peek() == '"') advance();
        add(TokenKind::string, std::move(text), at);
    }

    void word() {
        const SourcePosition at = here();
        std::string text;
        while (is_letter(peek()) || is_digit(peek()) || peek() == '.') {
            text += upper(peek());
            advance();
        }
        if (peek() == '$' || peek() == '%' || peek() == '&' || peek() == '!' || peek() == '#') {
            // `&H` behind a name is a constant, not a suffix
            if (!(peek() == '&' && (upper(peek(1)) == 'H' || upper(peek(1)) == 'O'))) {
                // The type suffix stays in the text, so A$ and A% are different words.
                text += peek();
                advance();
            }
        }
        // Compared after the whole word is read, so a name such as REMARK is not taken for a
        // comment.
        if (text == "REM") {
            skip_to_line_end();
            return;
        }
        add(TokenKind::word, text, at);
        if (text == "DATA") data_items();
    }

    // Raw text up to an unquoted ':' or the end of the line.
    void data_items() {
        while (peek() == ' ' || peek() == '\t') advance();
        const SourcePosition at = here();
        std::string text;
        bool quoted = false;
        while (!at_end() && peek() != '\n' && peek() != '\r' && (quoted || peek() != ':')) {
            if (peek() == '"') quoted = !quoted;
            text += peek();
            advance();
        }
        // One token is added even for an empty list. Quotes stay in the text, so that a later
        // split can tell a quoted comma from a separator.
        add(TokenKind::data_items, std::move(text), at);
    }

    void symbol() {
        const SourcePosition at = here();
        const char c = peek();
        // Consumed before it is checked, so an unknown character is reported once and scanning
        // moves on.
        advance();
        std::string text(1, c);
        if ((c == '<' && (peek() == '=' || peek() == '>')) || (c == '>' && peek() == '=') ||
            (c == '=' && (peek() == '<' || peek() == '>'))) {
            text += peek();
            advance();
            // Both spellings become one, so the parser sees only <= and >=.
            if (text == "=<") text = "<=";
            if (text == "=>") text = ">=";
        }
        static constexpr std::string_view symbols = "+-*/\\^=<>(),;:#";
        if (text.size() == 1 && symbols.find(c) == std::string_view::npos) {
            diagnostics_.error(at, std::string("unexpected character '") + c + "'");
            return;
        }
        add(TokenKind::symbol, std::move(text), at);
    }

    std::string_view source_;
    Diagnostics& diagnostics_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    int line_ = 1;
};

}  // namespace

// Tokens own their text, so the source needs to live only during the call.
std::vector<Token> tokenize(std::string_view source, Diagnostics& diagnostics) {
    return Lexer(source, diagnostics).run();
}

}  // namespace compiler
