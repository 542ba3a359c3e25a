#include "platform/memory.hpp"

namespace platform {

void Memory::read_block(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out) const {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = read8(segment, std::uint16_t(offset + i));
}

void Memory::write_block(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) write8(segment, std::uint16_t(offset + i), data[i]);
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
