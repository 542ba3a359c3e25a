#include "runtime/files/write_file.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"

namespace runtime::files {

namespace {
namespace retry {
constexpr std::uint16_t count = work_area::write_retry_area;
constexpr std::uint16_t address = work_area::write_retry_area + 2;
constexpr std::uint16_t buffer = work_area::write_retry_area + 4;
constexpr std::uint16_t position = work_area::write_retry_area + 6;
}  // namespace retry

std::uint16_t disk_full(Runtime& runtime) {
    runtime.set_word(work_area::err_code, file_error::disk_full);
    return file_error::disk_full;
}

// After a write of `count` > 0 bytes that wrote none: the file's last byte
// is written again together with the first new byte, then the rest follows.
std::uint16_t write_after_zero_bytes(Runtime& runtime, std::uint16_t handle, platform::FarPtr address,
                                     std::uint16_t count) {
    std::uint16_t written = 0;
    // a. What is to be written, and where the file ends now.
    auto& memory = runtime.memory();
    runtime.set_word(retry::count, count);
    runtime.set_word(retry::address, address.offset);
    const std::uint8_t first = memory.read8(address.segment, address.offset);
    std::uint32_t position = 0;
    if (const std::uint16_t error = dos_seek(runtime, handle, 1, 0, position)) return error;
    runtime.set_word(retry::position, std::uint16_t(position));
    runtime.set_word(std::uint16_t(retry::position + 2), std::uint16_t(position >> 16));
    if (position == 0) return disk_full(runtime);
    // b. The last byte read back, the pointer on it again.
    const platform::FarPtr buffer{retry::buffer, runtime.data_seg()};
    std::uint16_t got = 0;
    std::uint32_t ignored = 0;
    if (const std::uint16_t error = dos_seek(runtime, handle, 0, position - 1, ignored)) return error;
    if (const std::uint16_t error = dos_read(runtime, handle, buffer, 1, got)) return error;
    if (const std::uint16_t error = dos_seek(runtime, handle, 0, position - 1, ignored)) return error;
    // c. That byte and the first new one together.
    runtime.set_byte(std::uint16_t(retry::buffer + 1), first);
    if (const std::uint16_t error = dos_write(runtime, handle, buffer, 2, written)) return error;
    if (written < 2) return disk_full(runtime);
    // d. The rest.
    if (count > 1) {
        const platform::FarPtr rest{std::uint16_t(address.offset + 1), address.segment};
        if (const std::uint16_t error = dos_write(runtime, handle, rest, std::uint16_t(count - 1), written)) return error;
        if (written < count - 1) return disk_full(runtime);
    }
    return 0;
}
}  // namespace

std::uint16_t write_file_short(Runtime& runtime, std::uint16_t handle, platform::FarPtr address, std::uint16_t count,
                               std::uint16_t written) {
    if (written != 0) return disk_full(runtime);
    return write_after_zero_bytes(runtime, handle, address, count);
}

}  // namespace runtime::files
