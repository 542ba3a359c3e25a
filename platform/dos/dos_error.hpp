#pragma once
// The error codes DOS returns in AX with the carry flag set.
#include <cstdint>

namespace platform::dos_error {
constexpr std::uint16_t invalid_function = 0x01;
constexpr std::uint16_t file_not_found = 0x02;
constexpr std::uint16_t path_not_found = 0x03;
constexpr std::uint16_t too_many_open_files = 0x04;
constexpr std::uint16_t access_denied = 0x05;
constexpr std::uint16_t invalid_handle = 0x06;
constexpr std::uint16_t arena_damaged = 0x07;
constexpr std::uint16_t insufficient_memory = 0x08;
constexpr std::uint16_t invalid_block = 0x09;
constexpr std::uint16_t invalid_format = 0x0B;
constexpr std::uint16_t invalid_access = 0x0C;
constexpr std::uint16_t removing_current_directory = 0x10;
constexpr std::uint16_t not_same_device = 0x11;
constexpr std::uint16_t no_more_files = 0x12;
constexpr std::uint16_t failed_on_critical_error = 0x53;  // the critical-error handler answered "fail"
}  // namespace platform::dos_error
