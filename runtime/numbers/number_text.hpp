#pragma once
// Numbers as text and back: what PRINT, STR$ and the error report write, and
// what VAL, INPUT and READ read.  Pure functions of bit patterns and bytes;
// the scaling by powers of ten is the library's own arithmetic.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/numbers/real.hpp"
#include "runtime/numbers/text_result.hpp"

namespace runtime::numbers {

// The number text with d (1..17) significant digits: a sign character (blank
// or "-"), the digits in fixed or exponent form and one trailing blank, e.g.
// " .3333333 " or "-1.25E-300 ".  Nothing for an infinity or a NaN.
std::optional<std::string> format_real(Real x, int d);

// The same text in a buffer of its own, for callers that copy it straight on
// (PRINT # into the work area) without a string made for it.
struct NumberText {
    // The longest number text: sign, 17 digits, point, five exponent characters and the blank.
    static constexpr std::size_t longest = 25;
    std::array<char, longest> chars{};
    std::size_t length = 0;
    std::string_view view() const { return {chars.data(), length}; }
};
std::optional<NumberText> format_real_text(Real x, int d);
// The text as a string, for the callers that keep it.
inline std::optional<std::string> as_string(const std::optional<NumberText>& text) {
    if (!text) return std::nullopt;
    return std::string(text->view());
}
// The same with every number's digits taken through the scaling steps;
// format_real_text gives the same faster for small integers, and this is
// what it is checked against.
std::optional<NumberText> format_real_text_scaled(Real x, int d);

// STR$ with d digits (service 88h asks for 7, 89h for AX): the number text
// without its trailing blank; error 5 for d outside 1..16, error 6 for an
// infinity or a NaN.
TextResult str_number(Real x, int d);

// What parse_real read.
struct ParsedReal {
    Real value{};
    // the status the last arithmetic step wrote; none when no step ran
    // (then fp_status keeps what it held)
    std::optional<Status> status;
    std::size_t consumed = 0;  // characters up to the first one not read
    bool no_number = false;    // the carry flag: the text held no number (value +0)
    friend bool operator==(const ParsedReal&, const ParsedReal&) = default;
};

// Reads one number from the start of text: optional sign, digits with at
// most one point, an optional exponent with E, e, D or d, a sign and one to
// three digits.
ParsedReal parse_real(std::span<const std::uint8_t> text);
// The same with every digit taken by its two arithmetic steps; parse_real
// gives the same result faster, and this is what it is checked against.
ParsedReal parse_real_stepwise(std::span<const std::uint8_t> text);

// The count of leading blanks, tabs and line feeds.
std::size_t skip_blanks(std::span<const std::uint8_t> text);

// VAL: skip_blanks, then parse_real; text without a number gives +0.
ParsedReal val_number(std::span<const std::uint8_t> text);

}  // namespace runtime::numbers
