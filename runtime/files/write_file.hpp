#pragma once
// The DOS write of the file services, with the recovery from a write that
// reports zero bytes: the file's last byte is written again together with
// the first new byte, then the rest follows.
#include <cstdint>

#include "platform/memory.hpp"

namespace runtime {
class Runtime;
}

namespace runtime::files {

// 0 when all `count` bytes are written; else the error number in `err_code`:
// 61 for a short write (or a recovery that cannot be made), or DOS's error.
std::uint16_t write_file(Runtime& runtime, std::uint16_t handle, platform::FarPtr address, std::uint16_t count);

}  // namespace runtime::files
