#pragma once
// The palmtop's clock.  It starts at the host's local date and time and runs
// with it; setting the date or the time moves only this clock (an offset
// from the host's), never the host's.  Tests pin it to a fixed moment, where
// it stands still until it is set.
#include <cstdint>
#include <optional>

namespace platform {

struct DateTime {
    std::uint16_t year = 1980;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// What DOS accepts as a date: 1980-01-01 to 2099-12-31, a real calendar day.
bool valid_dos_date(unsigned year, unsigned month, unsigned day);
// 0 = Sunday.
std::uint8_t day_of_week(const DateTime& moment);

class Clock {
public:
    DateTime now() const;
    // Both keep the other half of the moment; false, and nothing changes, for a value DOS refuses.
    bool set_date(unsigned year, unsigned month, unsigned day);
    bool set_time(unsigned hour, unsigned minute, unsigned second, unsigned hundredths);
    void pin(const DateTime& moment);
    bool pinned() const { return pinned_.has_value(); }

private:
    std::int64_t current() const;  // centiseconds since 1970-01-01 00:00 of the clock's own calendar
    void set_current(std::int64_t centiseconds);

    std::int64_t offset_from_host_ = 0;
    std::optional<std::int64_t> pinned_;
};

}  // namespace platform
