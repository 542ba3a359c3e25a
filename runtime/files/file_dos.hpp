#pragma once
// The DOS requests of the file services, each through the DOS call routine:
// 0 on success, else the error number (already in `err_code`).  Buffers are
// far addresses (the string space or the data segment); DS is kept.
#include <cstdint>

#include "platform/memory.hpp"
#include "runtime/dispatch/dos_call.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime::files {

struct DosRequest {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint16_t ds = 0;
};
// The registers loaded, DOS called, DS as it was.  (Inline: every PRINT # item
// is a DOS write.)
inline std::uint16_t dos_request(Runtime& runtime, const DosRequest& in) {
    auto& r = runtime.regs();
    const std::uint16_t data_seg = r.ds;
    r.ax = in.ax;
    r.bx = in.bx;
    r.cx = in.cx;
    r.dx = in.dx;
    r.ds = in.ds;
    const std::uint16_t error = dos_call(runtime);
    r.ds = data_seg;
    return error;
}

std::uint16_t dos_read(Runtime& runtime, std::uint16_t handle, platform::FarPtr into, std::uint16_t count,
                       std::uint16_t& got);
inline std::uint16_t dos_write(Runtime& runtime, std::uint16_t handle, platform::FarPtr from, std::uint16_t count,
                               std::uint16_t& written) {
    const std::uint16_t error = dos_request(runtime, {0x4000, handle, count, from.offset, from.segment});
    written = error ? 0 : runtime.regs().ax;
    return error;
}
// origin: 0 the start, 1 the current position, 2 the end.
std::uint16_t dos_seek(Runtime& runtime, std::uint16_t handle, std::uint8_t origin, std::uint32_t offset,
                       std::uint32_t& position);
std::uint16_t dos_close(Runtime& runtime, std::uint16_t handle);
// A DOS function on the ASCIIZ name at DS:`name` (create 3Ch with CX = 0, open 3Dh with its access,
// delete 41h, find first 4Eh with CX = attributes...); AX the result.
std::uint16_t dos_named(Runtime& runtime, std::uint16_t ax, std::uint16_t name, std::uint16_t cx = 0);
// Function 1Ah: the disk transfer area at DS:`area`.
void dos_set_transfer_area(Runtime& runtime, std::uint16_t area);

}  // namespace runtime::files
