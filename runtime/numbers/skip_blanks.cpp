/*
 * Counts leading spaces, tabs and line feeds; a carriage return ends the count, and all-blank text
 * gives its full size.
 */
#include "runtime/numbers/number_text.hpp"

namespace runtime::numbers {

std::size_t skip_blanks(std::span<const std::uint8_t> text) {
    std::size_t count = 0;
    while (count < text.size() && (text[count] == ' ' || text[count] == '\t' || text[count] == '\n')) ++count;
    return count;
}

}  // namespace runtime::numbers
