/*
 * Gives a date and time that programs may set without touching the host's clock. Moments are
 * handled as one count of hundredths of a second since 1970-01-01, converted from and to calendar
 * fields at the edges. The clock is either pinned to one such count or runs as the host's local
 * time plus an offset; now() reads whichever applies, and set_date() and set_time() change the
 * same one through set_current().
 */
#include "platform/devices/clock.hpp"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
constexpr std::int64_t centiseconds_per_day = 24LL * 60 * 60 * 100;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    year -= month <= 2;
    // The calendar repeats every 400 years, or 146097 days. The adjustment makes the division
    // round down for negative years too.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = unsigned(year - era * 400);
    // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 gives March's
    // 31.
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // Shifts the zero point from 0000-03-01 to 1970-01-01, for which the sum before it is exactly
    // 719468.
    return era * 146097 + std::int64_t(day_of_era) - 719468;
}

DateTime civil_from_days(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned day_of_era = unsigned(days - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 gives whole years.
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned mp = (5 * day_of_year + 2) / 153;
    DateTime moment;
    moment.day = std::uint8_t(day_of_year - (153 * mp + 2) / 5 + 1);
    moment.month = std::uint8_t(mp < 10 ? mp + 3 : mp - 9);
    moment.year = std::uint16_t(std::int64_t(year_of_era) + era * 400 + (moment.month <= 2));
    return moment;
}

std::int64_t to_centiseconds(const DateTime& m) {
    return days_from_civil(m.year, m.month, m.day) * centiseconds_per_day +
           ((std::int64_t(m.hour) * 60 + m.minute) * 60 + m.second) * 100 + m.hundredths;
}

DateTime from_centiseconds(std::int64_t value) {
    // Rounds down, so that the time of day is never negative: -1 becomes day -1 with 8639999
    // hundredths, or 23:59:59.99 on 1969-12-31.
    const std::int64_t days = value >= 0 ? value / centiseconds_per_day : (value + 1) / centiseconds_per_day - 1;
    std::int64_t in_day = value - days * centiseconds_per_day;
    DateTime moment = civil_from_days(days);
    moment.hundredths = std::uint8_t(in_day % 100);
    in_day /= 100;
    moment.second = std::uint8_t(in_day % 60);
    in_day /= 60;
    moment.minute = std::uint8_t(in_day % 60);
    moment.hour = std::uint8_t(in_day / 60);
    return moment;
}

// The host's local wall-clock time, read fresh at every call.
std::int64_t host_local_centiseconds() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
    const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10;
    DateTime moment;
    moment.year = std::uint16_t(local.tm_year + 1900);
    moment.month = std::uint8_t(local.tm_mon + 1);
    moment.day = std::uint8_t(local.tm_mday);
    moment.hour = std::uint8_t(local.tm_hour);
    moment.minute = std::uint8_t(local.tm_min);
    moment.second = std::uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second reads as :59
    // to_time_t may round up instead of cutting off, which would make the difference negative.
    moment.hundredths = std::uint8_t(hundredths < 0 ? 0 : hundredths > 99 ? 99 : hundredths);
    return to_centiseconds(moment);
}
}  // namespace

bool valid_dos_date(unsigned year, unsigned month, unsigned day) {
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    const unsigned next_year = month == 12 ? year + 1 : year;
    const unsigned next_month = month == 12 ? 1 : month + 1;
    // The month's length is the distance between two firsts, so leap years need no rule here:
    // February 2000 gives 29.
    const auto length = days_from_civil(next_year, next_month, 1) - days_from_civil(year, month, 1);
    return day <= length;
}

std::uint8_t day_of_week(const DateTime& moment) {
    const std::int64_t days = days_from_civil(moment.year, moment.month, moment.day);
    return std::uint8_t(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

DateTime Clock::now() const { return from_centiseconds(current()); }

bool Clock::set_date(unsigned year, unsigned month, unsigned day) {
    if (!valid_dos_date(year, month, day)) return false;
    // The time of day is kept from the present moment; set_time() keeps the date in the same way.
    DateTime moment = now();
    moment.year = std::uint16_t(year);
    moment.month = std::uint8_t(month);
    moment.day = std::uint8_t(day);
    set_current(to_centiseconds(moment));
    return true;
}

bool Clock::set_time(unsigned hour, unsigned minute, unsigned second, unsigned hundredths) {
    if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) return false;
    DateTime moment = now();
    moment.hour = std::uint8_t(hour);
    moment.minute = std::uint8_t(minute);
    moment.second = std::uint8_t(second);
    moment.hundredths = std::uint8_t(hundredths);
    set_current(to_centiseconds(moment));
    return true;
}

// A pinned clock stands still until it is set or pinned again.
void Clock::pin(const DateTime& moment) { pinned_ = to_centiseconds(moment); }

std::int64_t Clock::current() const { return pinned_ ? *pinned_ : host_local_centiseconds() + offset_from_host_; }

// Unpinned, only the difference is stored, so the clock goes on running: set to 13:00 when the
// host shows 12:00, it keeps an offset of 360000 and reads 13:10 ten minutes later.
void Clock::set_current(std::int64_t centiseconds) {
    if (pinned_)
        pinned_ = centiseconds;
    else
        offset_from_host_ = centiseconds - host_local_centiseconds();
}

}  // namespace platform
