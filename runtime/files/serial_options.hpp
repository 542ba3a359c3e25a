#pragma once
// The option string of OPEN "COM1:...": baud rate, parity, data bits, stop
// bits, then options (RS, CS[n], DS[n], CD[n], LF, PE), comma-separated, with
// blanks, tabs and line feeds between fields skipped.  A pure function of the
// text, so that it can be tested and fuzzed alone.
#include <cstdint>
#include <optional>
#include <span>

namespace runtime::files {

struct SerialOptions {
    std::uint16_t divisor = 0x0180;  // 300 baud
    std::uint8_t line_control = 0x1E;  // 7 data bits, even parity, 2 stop bits
    std::uint8_t data_mask = 0x7F;
    std::uint8_t modem_status_mask = 0x30;  // CTS and DSR
    std::uint8_t modem_control = 0x0B;      // DTR, RTS, OUT2
    std::uint16_t cs_timeout = 1000;
    std::uint16_t ds_timeout = 1000;
    std::uint16_t cd_timeout = 0;
    bool line_feed = false;
    bool parity_errors = false;
    friend bool operator==(const SerialOptions&, const SerialOptions&) = default;
};

// The text after "COM1:" (already upper case); nothing for a syntax error (error 64).
std::optional<SerialOptions> parse_serial_options(std::span<const std::uint8_t> text);

}  // namespace runtime::files
