// NAME old AS new (29h): the new name on top of the string stack, the old
// one below; the old file must exist (hidden and system files count), the
// new name must not.
#include <algorithm>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/file_names.hpp"
#include "runtime/files/file_services.hpp"

namespace runtime::files {

namespace {
namespace wa = work_area;
constexpr std::uint16_t longest_name = 127;
constexpr std::uint16_t second_name = wa::kill_transfer_area;
constexpr std::uint16_t hidden_and_system = 0x06;

// The popped name in line_buffer is one DOS may rename: not too long, no wildcard.
bool acceptable(Runtime& runtime, std::uint16_t length) {
    if (length > longest_name) return false;
    for (std::uint16_t k = 0; k < length; ++k) {
        const std::uint8_t c = runtime.byte(std::uint16_t(wa::line_buffer + k));
        if (c == '?' || c == '*') return false;
    }
    return true;
}
}  // namespace

void name_file(Runtime& runtime) {
    // 1. The new name, kept in the second half of line_buffer.
    const std::uint16_t new_length = name_to_asciiz(runtime, false);
    const bool new_ok = acceptable(runtime, new_length);
    for (std::uint16_t k = 0; new_ok && k <= new_length; ++k)
        runtime.set_byte(std::uint16_t(second_name + k), runtime.byte(std::uint16_t(wa::line_buffer + k)));
    // 2. The old name is popped whatever the new one was.
    const std::uint16_t old_length = name_to_asciiz(runtime, false);
    if (!new_ok || !acceptable(runtime, old_length)) runtime.raise(file_error::bad_file_name);

    // 3. The old file must be there (not found is error 53).
    dos_set_transfer_area(runtime, wa::name_probe_area);
    if (const std::uint16_t error = dos_named(runtime, 0x4E00, wa::line_buffer, hidden_and_system))
        runtime.raise(error);

    // 4. The rename; a refusal means the new name exists.
    auto& r = runtime.regs();
    const std::uint16_t es = r.es;
    r.es = runtime.data_seg();
    r.di = second_name;
    const std::uint16_t error = dos_named(runtime, 0x5600, wa::line_buffer);
    r.es = es;
    if (error == file_error::access_refused) runtime.raise(file_error::rename_target_exists);
    if (error) runtime.raise(error);
}

}  // namespace runtime::files
