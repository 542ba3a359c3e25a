/*
 * Turns the string on top of the string stack into a zero-terminated name in the shared line
 * buffer, which kill then passes to DOS by its offset in DS.
 */
#include "runtime/files/file_names.hpp"

#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::files {

std::uint16_t name_to_asciiz(Runtime& runtime, bool upper_case) {
    // One byte is reserved for the closing 0; a longer name is cut.
    constexpr std::size_t longest = work_area::line_buffer_size - 1;
    const std::vector<std::uint8_t> name = pop_string(runtime);
    const std::size_t length = std::min(name.size(), longest);
    for (std::size_t k = 0; k < length; ++k) {
        std::uint8_t c = name[k];
        if (upper_case && c >= 'a' && c <= 'z') c = std::uint8_t(c - 'a' + 'A');
        runtime.set_byte(std::uint16_t(work_area::line_buffer + k), c);
    }
    runtime.set_byte(std::uint16_t(work_area::line_buffer + length), 0);
    return std::uint16_t(length);
}

}  // namespace runtime::files
