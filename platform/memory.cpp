/*
 * Copies and fills runs of bytes in the emulated memory. The segment:offset routines try one host
 * copy first and fall back to single bytes when the run wraps; fill and the linear pair always go
 * byte by byte. The overlapping move builds its fallback on the block read and write.
 */
#include "platform/memory.hpp"

#include <cstring>
#include <vector>

namespace platform {

// A block that wraps neither at the segment's end nor at 1 MiB is one plain
// copy; memcpy and memmove want valid pointers even for no bytes.
void Memory::read_block(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out) const {
    if (out.empty()) return;
    if (const std::uint8_t* at = contiguous_bytes(segment, offset, out.size())) {
        std::memcpy(out.data(), at, out.size());
        return;
    }
    // The cast drops the carry, so four bytes from offset FFFEh come from FFFEh, FFFFh, 0000h and
    // 0001h of the same segment.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = read8(segment, std::uint16_t(offset + i));
}

void Memory::write_block(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    if (std::uint8_t* at = contiguous_bytes(segment, offset, data.size())) {
        std::memcpy(at, data.data(), data.size());
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) write8(segment, std::uint16_t(offset + i), data[i]);
}

void Memory::move_block(std::uint16_t segment, std::uint16_t to, std::uint16_t from, std::size_t count) {
    if (count == 0) return;
    std::uint8_t* target = contiguous_bytes(segment, to, count);
    const std::uint8_t* source = contiguous_bytes(segment, from, count);
    if (target && source) {
        std::memmove(target, source, count);
        return;
    }
    // The whole source is read before the first write; copying overlapping ranges directly could
    // read bytes already overwritten.
    std::vector<std::uint8_t> buffer(count);
    read_block(segment, from, buffer);
    write_block(segment, to, buffer);
}

void Memory::fill(std::uint16_t segment, std::uint16_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) write8(segment, std::uint16_t(offset + i), value);
}

// No segment wrap here: read8 masks each address, so FFFFFh is followed by 00000h.
void Memory::read_linear(std::uint32_t address, std::span<std::uint8_t> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = read8(std::uint32_t(address + i));
}

void Memory::write_linear(std::uint32_t address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) write8(std::uint32_t(address + i), data[i]);
}

}  // namespace platform
