// KILL (1Eh): every normal file that matches the pattern is deleted;
// a name that ends in ":" or "\" means every file of that directory.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_names.hpp"
#include "runtime/files/file_services.hpp"

namespace runtime::files {

namespace {
namespace wa = work_area;
constexpr std::uint16_t found_name = wa::kill_transfer_area + 0x1E;
constexpr std::uint16_t found_name_bytes = 13;
constexpr std::uint16_t no_more_files = 53;
}  // namespace

void kill(Runtime& runtime) {
    std::uint16_t length = name_to_asciiz(runtime, false);
    if (length == 0) runtime.raise(file_error::bad_argument);
    const auto at = [&](std::uint16_t k) { return std::uint16_t(wa::line_buffer + k); };
    const std::uint8_t last = runtime.byte(at(std::uint16_t(length - 1)));
    // A name too long to take "*.*" is too long for DOS as well, which refuses it.
    if ((last == ':' || last == '\\') && length + 4 <= wa::line_buffer_size) {
        for (const char c : {'*', '.', '*'}) runtime.set_byte(at(length++), std::uint8_t(c));
        runtime.set_byte(at(length), 0);
    }

    dos_set_transfer_area(runtime, wa::kill_transfer_area);
    if (const std::uint16_t error = dos_named(runtime, 0x4E00, wa::line_buffer, 0)) runtime.raise(error);
    std::uint16_t prefix = 0;
    for (std::uint16_t k = 0; k < length; ++k) {
        const std::uint8_t c = runtime.byte(at(k));
        if (c == ':' || c == '\\') prefix = std::uint16_t(k + 1);
    }

    for (;;) {
        for (std::uint16_t k = 0; k < found_name_bytes; ++k)
            runtime.set_byte(at(std::uint16_t(prefix + k)), runtime.byte(std::uint16_t(found_name + k)));
        if (const std::uint16_t error = dos_named(runtime, 0x4100, wa::line_buffer)) runtime.raise(error);
        const std::uint16_t next = dos_named(runtime, 0x4F00, wa::line_buffer);
        if (next == no_more_files) {
            runtime.set_word(wa::err_code, 0);
            return;
        }
        if (next) runtime.raise(next);
    }
}

}  // namespace runtime::files
