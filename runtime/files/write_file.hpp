#pragma once
// The DOS write of the file services, with the recovery from a write that
// reports zero bytes: the file's last byte is written again together with
// the first new byte, then the rest follows.
#include <cstdint>

#include "platform/memory.hpp"
#include "runtime/files/file_dos.hpp"

namespace runtime::files {

// write_file() after a DOS write that wrote `written` of `count` bytes, fewer than asked.
std::uint16_t write_file_short(Runtime& runtime, std::uint16_t handle, platform::FarPtr address, std::uint16_t count,
                               std::uint16_t written);

// 0 when all `count` bytes are written; else the error number in `err_code`:
// 61 for a short write (or a recovery that cannot be made), or DOS's error.
// (Inline: every PRINT # item comes this way.)
inline std::uint16_t write_file(Runtime& runtime, std::uint16_t handle, platform::FarPtr address, std::uint16_t count) {
    std::uint16_t written = 0;
    if (const std::uint16_t error = dos_write(runtime, handle, address, count, written)) return error;
    if (written == count) [[likely]] return 0;
    return write_file_short(runtime, handle, address, count, written);
}

}  // namespace runtime::files
