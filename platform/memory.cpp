#include "platform/memory.hpp"

#include <cstring>
#include <vector>

namespace platform {

namespace {
// A block that wraps neither at the segment's end nor at 1 MiB is one plain copy.
bool contiguous(std::uint16_t segment, std::uint16_t offset, std::size_t size) {
    return offset + size <= 0x10000 && linear(segment, offset) + size <= memory_size;
}
}  // namespace

// memcpy and memmove want valid pointers even for no bytes.
void Memory::read_block(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out) const {
    if (out.empty()) return;
    if (contiguous(segment, offset, out.size())) {
        std::memcpy(out.data(), bytes_.data() + linear(segment, offset), out.size());
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = read8(segment, std::uint16_t(offset + i));
}

void Memory::write_block(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    if (contiguous(segment, offset, data.size())) {
        std::memcpy(bytes_.data() + linear(segment, offset), data.data(), data.size());
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) write8(segment, std::uint16_t(offset + i), data[i]);
}

void Memory::move_block(std::uint16_t segment, std::uint16_t to, std::uint16_t from, std::size_t count) {
    if (count == 0) return;
    if (contiguous(segment, to, count) && contiguous(segment, from, count)) {
        std::memmove(bytes_.data() + linear(segment, to), bytes_.data() + linear(segment, from), count);
        return;
    }
    std::vector<std::uint8_t> buffer(count);
    read_block(segment, from, buffer);
    write_block(segment, to, buffer);
}

void Memory::fill(std::uint16_t segment, std::uint16_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) write8(segment, std::uint16_t(offset + i), value);
}

void Memory::read_linear(std::uint32_t address, std::span<std::uint8_t> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = read8(std::uint32_t(address + i));
}

void Memory::write_linear(std::uint32_t address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) write8(std::uint32_t(address + i), data[i]);
}

}  // namespace platform
