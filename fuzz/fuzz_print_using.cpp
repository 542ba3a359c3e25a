// The PRINT USING engines on arbitrary formats, values and positions, several
// calls in a row as a program makes them: every call returns a text that
// fits line_buffer or error 5, and the next position lies inside the format.
// Also STR$ with every digit count on the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/print_using.hpp"

namespace {

using namespace runtime::numbers;

void check(const UsingPiece& piece, std::size_t position, std::size_t format_size) {
    if (piece.error != 0 && piece.error != 5) std::abort();
    if (piece.error != 0 && (!piece.text.empty() || piece.next_position != position)) std::abort();
    if (piece.error == 0 && piece.text.size() > line_buffer_size) std::abort();
    if (piece.error == 0 && piece.next_position >= format_size) std::abort();
}

}  // namespace

// Input: 8 bytes of a real, 1 byte of string length, 1 byte choosing the
// engines of the calls, then the string value and the format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, 8);
    const Real value{bits};
    const std::size_t value_size = std::min<std::size_t>(data[8], size - 10);
    const std::uint8_t engines = data[9];
    const std::span<const std::uint8_t> string_value(data + 10, value_size);
    const std::span<const std::uint8_t> format(data + 10 + value_size, size - 10 - value_size);

    std::size_t position = 0;
    for (int call = 0; call < 8; ++call) {
        const UsingPiece piece = (engines >> call) & 1 ? using_format_string(format, position, string_value)
                                                       : using_format_number(format, position, value);
        check(piece, position, format.size());
        if (piece.error == 0) position = piece.next_position;
    }

    for (int digits = 0; digits <= 17; ++digits) {
        const TextResult text = str_number(value, digits);
        if (text.error == 0 && (text.text.empty() || text.text.size() > 23)) std::abort();
    }
    return 0;
}
