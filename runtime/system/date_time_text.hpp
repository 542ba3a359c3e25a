#pragma once
// The texts of DATE$ and TIME$: what the functions write, and what the
// statements DATE$ = and TIME$ = read.  Pure functions, tested and fuzzed alone.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace runtime::system {

struct DateValue {
    unsigned year = 0, month = 0, day = 0;
    friend bool operator==(const DateValue&, const DateValue&) = default;
};
struct TimeValue {
    unsigned hour = 0, minute = 0, second = 0;
    friend bool operator==(const TimeValue&, const TimeValue&) = default;
};

// "MM-DD-YYYY".
std::string date_text(unsigned year, unsigned month, unsigned day);
// "HH:MM:SS", rounded to the nearest second (hour 24 becomes 0; the date stays).
std::string time_text(unsigned hour, unsigned minute, unsigned second, unsigned hundredths);

// Month, day and year, each separated by an optional "-" or "/"; month and
// day below 256; a year below 256 is in the 1900s.  Characters after the
// year are ignored.  Nothing for a missing field, a non-digit where digits
// are needed, or a value too large.  DOS still judges the date.
std::optional<DateValue> parse_date(std::span<const std::uint8_t> text);
// Hours, then optional minutes and seconds, each behind an optional ":";
// each below 256; omitted ones are 0.  DOS still judges the time.
std::optional<TimeValue> parse_time(std::span<const std::uint8_t> text);

}  // namespace runtime::system
