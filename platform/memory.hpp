#pragma once
// The palmtop's 1 MiB real-mode address space.  Every access goes through a
// segment:offset pair or a linear address masked to 20 bits, so no emulated
// address can reach outside the array: addresses wrap at 1 MiB as on the 8086.
#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

constexpr std::uint32_t memory_size = 0x100000;
constexpr std::uint32_t address_mask = memory_size - 1;

constexpr std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((std::uint32_t(segment) << 4) + offset) & address_mask;
}

struct FarPtr {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
    friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

class Memory {
public:
    std::uint8_t read8(std::uint32_t address) const { return bytes_[address & address_mask]; }
    void write8(std::uint32_t address, std::uint8_t value) { bytes_[address & address_mask] = value; }
    std::uint16_t read16(std::uint32_t address) const {
        return std::uint16_t(read8(address) | (read8(address + 1) << 8));
    }
    void write16(std::uint32_t address, std::uint16_t value) {
        write8(address, std::uint8_t(value));
        write8(address + 1, std::uint8_t(value >> 8));
    }

    // Word accesses inside one segment wrap at the segment's 64 KB boundary,
    // as the 8086 does for a word at offset FFFFh.
    std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const { return read8(linear(segment, offset)); }
    void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        write8(linear(segment, offset), value);
    }
    std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const {
        const std::uint32_t at = linear(segment, offset);
        if (offset != 0xFFFF && at != address_mask) return std::uint16_t(bytes_[at] | (bytes_[at + 1] << 8));
        return std::uint16_t(read8(segment, offset) | (read8(segment, std::uint16_t(offset + 1)) << 8));
    }
    void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
        const std::uint32_t at = linear(segment, offset);
        if (offset != 0xFFFF && at != address_mask) {
            bytes_[at] = std::uint8_t(value);
            bytes_[at + 1] = std::uint8_t(value >> 8);
            return;
        }
        write8(segment, offset, std::uint8_t(value));
        write8(segment, std::uint16_t(offset + 1), std::uint8_t(value >> 8));
    }
    // Eight bytes, little-endian: a real as the library stores it.
    std::uint64_t read64(std::uint16_t segment, std::uint16_t offset) const {
        const std::uint32_t at = linear(segment, offset);
        std::uint64_t value = 0;
        if (std::endian::native == std::endian::little && offset <= 0xFFF8 && at + 8 <= memory_size) {
            std::memcpy(&value, bytes_.data() + at, 8);
            return value;
        }
        for (unsigned k = 0; k < 8; ++k) value |= std::uint64_t(read8(segment, std::uint16_t(offset + k))) << (8 * k);
        return value;
    }
    void write64(std::uint16_t segment, std::uint16_t offset, std::uint64_t value) {
        const std::uint32_t at = linear(segment, offset);
        if (std::endian::native == std::endian::little && offset <= 0xFFF8 && at + 8 <= memory_size) {
            std::memcpy(bytes_.data() + at, &value, 8);
            return;
        }
        for (unsigned k = 0; k < 8; ++k) write8(segment, std::uint16_t(offset + k), std::uint8_t(value >> (8 * k)));
    }

    // A far pointer that wraps nowhere is one 4-byte access.
    FarPtr read_far(std::uint16_t segment, std::uint16_t offset) const {
        const std::uint32_t at = linear(segment, offset);
        if (offset <= 0xFFFC && at + 4 <= memory_size) {
            return {std::uint16_t(bytes_[at] | (bytes_[at + 1] << 8)),
                    std::uint16_t(bytes_[at + 2] | (bytes_[at + 3] << 8))};
        }
        return {read16(segment, offset), read16(segment, std::uint16_t(offset + 2))};
    }
    void write_far(std::uint16_t segment, std::uint16_t offset, FarPtr value) {
        write16(segment, offset, value.offset);
        write16(segment, std::uint16_t(offset + 2), value.segment);
    }

    // Block copies in segment:offset space; offsets wrap within the segment.
    void read_block(std::uint16_t segment, std::uint16_t offset, std::span<std::uint8_t> out) const;
    void write_block(std::uint16_t segment, std::uint16_t offset, std::span<const std::uint8_t> data);
    void fill(std::uint16_t segment, std::uint16_t offset, std::size_t count, std::uint8_t value);
    // Copies `count` bytes inside one segment as if through a buffer (overlap allowed).
    void move_block(std::uint16_t segment, std::uint16_t to, std::uint16_t from, std::size_t count);

    // Linear block access for devices that own a window (display memory, card).
    void read_linear(std::uint32_t address, std::span<std::uint8_t> out) const;
    void write_linear(std::uint32_t address, std::span<const std::uint8_t> data);

private:
    std::array<std::uint8_t, memory_size> bytes_{};
};

}  // namespace platform
