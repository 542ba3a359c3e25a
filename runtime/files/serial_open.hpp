#pragma once
// OPEN of "COM1:": the serial channel.
#include <cstdint>
#include <span>

namespace runtime {
class Runtime;
}

namespace runtime::files {

// `options` is the upper-cased name behind "COM1:"; AX the record length, `current_channel` the number.
void open_serial(Runtime& runtime, std::span<const std::uint8_t> options);

}  // namespace runtime::files
