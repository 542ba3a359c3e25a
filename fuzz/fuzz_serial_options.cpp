// The COM1: option parser on arbitrary bytes: every accepted string gives a
// divisor of one of the allowed rates, a data mask that matches the data
// bits of the line control value, and only the handshake lines it knows.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/files/serial_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto options = runtime::files::parse_serial_options(std::span<const std::uint8_t>(data, size));
    if (!options) return 0;
    constexpr std::array<std::uint16_t, 13> divisors = {1536, 1047, 768, 384, 192, 96, 64, 48, 24, 12, 6, 3, 2};
    if (std::find(divisors.begin(), divisors.end(), options->divisor) == divisors.end()) std::abort();
    const unsigned data_bits = 5 + (options->line_control & 0x03);
    if (options->data_mask != (0xFF >> (8 - data_bits))) std::abort();
    if (options->modem_status_mask & ~0xB0) std::abort();
    if (options->modem_control & ~0x0B) std::abort();
    if ((options->modem_status_mask & 0x10) != (options->cs_timeout ? 0x10 : 0)) std::abort();
    return 0;
}
