/*
 * Wraps single DOS functions around dos_request, which loads the registers, makes the call and
 * restores DS. Results are taken from the registers straight after the call, before another
 * request can overwrite them, and are 0 on failure.
 */
#include "runtime/files/file_dos.hpp"

#include "runtime/dispatch/dos_call.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime::files {

std::uint16_t dos_read(Runtime& runtime, std::uint16_t handle, platform::FarPtr into, std::uint16_t count,
                       std::uint16_t& got) {
    const std::uint16_t error = dos_request(runtime, {0x3F00, handle, count, into.offset, into.segment});
    // AX is the count really read, which falls below the requested one at the end of the file.
    got = error ? 0 : runtime.regs().ax;
    return error;
}

std::uint16_t dos_seek(Runtime& runtime, std::uint16_t handle, std::uint8_t origin, std::uint32_t offset,
                       std::uint32_t& position) {
    // The offset travels as CX:DX, so 0x00012345 goes as 0x0001 and 0x2345; the new position
    // returns in DX:AX.
    const std::uint16_t error = dos_request(runtime, {std::uint16_t(0x4200 | origin), handle, std::uint16_t(offset >> 16),
                                                  std::uint16_t(offset), runtime.regs().ds});
    const auto& r = runtime.regs();
    position = error ? 0 : (std::uint32_t(r.dx) << 16 | r.ax);
    return error;
}

std::uint16_t dos_close(Runtime& runtime, std::uint16_t handle) {
    return dos_request(runtime, {0x3E00, handle, 0, 0, runtime.regs().ds});
}

std::uint16_t dos_named(Runtime& runtime, std::uint16_t ax, std::uint16_t name, std::uint16_t cx) {
    return dos_request(runtime, {ax, 0, cx, name, runtime.regs().ds});
}

void dos_set_transfer_area(Runtime& runtime, std::uint16_t area) {
    dos_request(runtime, {0x1A00, 0, 0, area, runtime.regs().ds});
}

}  // namespace runtime::files
