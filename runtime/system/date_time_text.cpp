/*
 * Turns clock values into fixed-width text and typed text back into numbers. The parsers walk the
 * bytes once, left to right, with a Digits cursor: number takes a field, skip_if steps over a
 * separator, and the first bad field ends the parse with nothing. Only sizes are checked, so month
 * 13 passes here.
 */
#include "runtime/system/date_time_text.hpp"

#include <cstdio>

namespace runtime::system {

namespace {
// An exclusive bound, hence the field_limit - 1 in the calls; largest_year is inclusive and passed
// as it stands.
constexpr unsigned field_limit = 256;
constexpr unsigned largest_year = 0xFFFF;

class Digits {
public:
    explicit Digits(std::span<const std::uint8_t> text) : text_(text) {}
    bool more() const { return at_ < text_.size(); }
    // With b left at 0 there is no second choice, and a zero byte in the text does not match it.
    bool skip_if(std::uint8_t a, std::uint8_t b = 0) {
        if (more() && (text_[at_] == a || (b && text_[at_] == b))) {
            ++at_;
            return true;
        }
        return false;
    }
    // At least one digit; nothing when there is none or the value passes `limit`.
    std::optional<unsigned> number(unsigned limit) {
        unsigned value = 0;
        const std::size_t start = at_;
        while (more() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + unsigned(text_[at_++] - '0');
            // Tested after each digit, so a long run of digits is refused before value can
            // overflow.
            if (value > limit) return std::nullopt;
        }
        if (at_ == start) return std::nullopt;
        return value;
    }

private:
    std::span<const std::uint8_t> text_;
    std::size_t at_ = 0;
};

std::string two_digits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}
}  // namespace

std::string date_text(unsigned year, unsigned month, unsigned day) {
    const std::string century = year >= 2000 ? "20" : "19";
    // two_digits keeps the remainder by 100, so 2100 is written as 2000.
    return two_digits(month) + "-" + two_digits(day) + "-" + century + two_digits(year >= 2000 ? year - 2000 : year - 1900);
}

std::string time_text(unsigned hour, unsigned minute, unsigned second, unsigned hundredths) {
    // The carry can run through all fields: 23:59:59 with 50 hundredths gives 00:00:00.
    if (hundredths >= 50 && ++second == 60) {
        second = 0;
        if (++minute == 60) {
            minute = 0;
            if (++hour == 24) hour = 0;
        }
    }
    return two_digits(hour) + ":" + two_digits(minute) + ":" + two_digits(second);
}

std::optional<DateValue> parse_date(std::span<const std::uint8_t> text) {
    Digits digits(text);
    const auto month = digits.number(field_limit - 1);
    if (!month) return std::nullopt;
    // number has taken every digit it could, so without a separator the next field fails: "010203"
    // is already refused as a month above 255.
    digits.skip_if('-', '/');
    const auto day = digits.number(field_limit - 1);
    if (!day) return std::nullopt;
    digits.skip_if('-', '/');
    const auto year = digits.number(largest_year);
    if (!year) return std::nullopt;
    // 99 becomes 1999 and 255 becomes 2155, but 256 stays 256.
    return DateValue{*year < field_limit ? *year + 1900 : *year, *month, *day};
}

std::optional<TimeValue> parse_time(std::span<const std::uint8_t> text) {
    Digits digits(text);
    TimeValue time;
    const auto hour = digits.number(field_limit - 1);
    if (!hour) return std::nullopt;
    time.hour = *hour;
    for (unsigned* field : {&time.minute, &time.second}) {
        // "12" ends here as 12:00:00, while "12:" goes on and fails for want of a digit.
        if (!digits.more()) break;
        digits.skip_if(':');
        const auto value = digits.number(field_limit - 1);
        if (!value) return std::nullopt;
        *field = *value;
    }
    return time;
}

}  // namespace runtime::system
