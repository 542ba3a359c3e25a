/*
 * Turns values into raw byte strings, low byte first whatever the host's byte order; only the
 * narrowing to a single can fail.
 */
#include "runtime/numbers/numeric_services.hpp"
#include "runtime/numbers/real_convert.hpp"

namespace runtime::numbers {

namespace {

std::string little_endian_bytes(std::uint64_t value, int count) {
    std::string bytes;
    // The value 1234h with count 2 gives 34h, then 12h.
    for (int i = 0; i < count; ++i) bytes += char(std::uint8_t(value >> (8 * i)));
    return bytes;
}

}  // namespace

TextResult mki_string(std::uint16_t value) { return {little_endian_bytes(value, 2), 0}; }

TextResult mks_string(Real x) {
    const SingleConversion single = real_to_single(x);
    if (single.overflow) return {{}, 6};
    return {little_endian_bytes(single.value.bits, 4), 0};
}

TextResult mkd_string(Real x) { return {little_endian_bytes(x.bits, 8), 0}; }

}  // namespace runtime::numbers
