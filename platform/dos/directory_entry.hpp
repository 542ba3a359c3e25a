#pragma once
// A directory entry as DOS reports it (find first/next), with the attribute
// bits and the packed date and time stamps.
#include <cstdint>
#include <string>

#include "platform/devices/clock.hpp"

namespace platform {

namespace attribute {
constexpr std::uint8_t read_only = 0x01;
constexpr std::uint8_t hidden = 0x02;
constexpr std::uint8_t system = 0x04;
constexpr std::uint8_t volume_label = 0x08;
constexpr std::uint8_t directory = 0x10;
constexpr std::uint8_t archive = 0x20;
}  // namespace attribute

// Date ((year - 1980) << 9 | month << 5 | day) and time (hour << 11 | minute << 5 | second / 2).
struct DosStamp {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    friend bool operator==(const DosStamp&, const DosStamp&) = default;
};

inline DosStamp dos_stamp(const DateTime& moment) {
    return {std::uint16_t(((moment.year - 1980) << 9) | (moment.month << 5) | moment.day),
            std::uint16_t((moment.hour << 11) | (moment.minute << 5) | (moment.second / 2))};
}

struct DirectoryEntry {
    std::string name_field;  // 11 characters, as in the directory
    std::uint8_t attributes = 0;
    DosStamp stamp;
    std::uint32_t size = 0;
};

}  // namespace platform
