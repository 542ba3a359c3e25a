// The DATE$ = and TIME$ = parsers on arbitrary bytes: a parsed date has its
// month and day below 256 and a year of 256..65535 (a small one lies in the
// 1900s), a parsed time each field below 256; the texts DATE$ and TIME$ make
// of such values have their fixed lengths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/system/date_time_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> text(data, size);
    if (const auto date = runtime::system::parse_date(text)) {
        if (date->month > 255 || date->day > 255 || date->year < 256 || date->year > 0xFFFF) std::abort();
        const auto shown = runtime::system::date_text(1980 + date->day % 120, 1 + date->month % 12, 1 + date->day % 28);
        if (shown.size() != 10) std::abort();
    }
    if (const auto time = runtime::system::parse_time(text)) {
        if (time->hour > 255 || time->minute > 255 || time->second > 255) std::abort();
        if (runtime::system::time_text(time->hour % 24, time->minute % 60, time->second % 60, time->hour % 100).size() != 8)
            std::abort();
    }
    return 0;
}
