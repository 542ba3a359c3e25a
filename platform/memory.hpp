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
#include <utility>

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

// Words and reals are stored as the host stores them.
static_assert(std::endian::native == std::endian::little, "the emulated memory needs a little-endian host");

class Memory {
public:
    std::uint8_t read8(std::uint32_t address) const { return bytes_[address & address_mask]; }
    void write8(std::uint32_t address, std::uint8_t value) { bytes_[address & address_mask] = value; }
    // A word at the last byte of the 1 MiB wraps to address 0; any other is one host access.
    std::uint16_t read16(std::uint32_t address) const {
        address &= address_mask;
        if (address != address_mask) [[likely]] return load16(bytes_.data() + address);
        return std::uint16_t(read8(address) | (read8(address + 1) << 8));
    }
    void write16(std::uint32_t address, std::uint16_t value) {
        address &= address_mask;
        if (address != address_mask) [[likely]] return store16(bytes_.data() + address, value);
        write8(address, std::uint8_t(value));
        write8(address + 1, std::uint8_t(value >> 8));
    }

    // Word accesses inside one segment wrap at the segment's 64 KB boundary,
    // as the 8086 does for a word at offset FFFFh.
    std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const { return read8(linear(segment, offset)); }
    void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        write8(linear(segment, offset), value);
    }
    // The fast paths are single host accesses of the emulated access's size:
    // a word read just after a word write is then forwarded from the store
    // instead of waiting for two byte stores to retire.
    std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const {
        if (contiguous(segment, offset, 2)) return load16(unwrapped(segment, offset));
        return std::uint16_t(read8(segment, offset) | (read8(segment, std::uint16_t(offset + 1)) << 8));
    }
    void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
        if (contiguous(segment, offset, 2)) return store16(unwrapped(segment, offset), value);
        write8(segment, offset, std::uint8_t(value));
        write8(segment, std::uint16_t(offset + 1), std::uint8_t(value >> 8));
    }
    // Eight bytes, little-endian: a real as the library stores it.
    std::uint64_t read64(std::uint16_t segment, std::uint16_t offset) const {
        std::uint64_t value = 0;
        if (contiguous(segment, offset, 8)) {
            std::memcpy(&value, unwrapped(segment, offset), 8);
            return value;
        }
        for (unsigned k = 0; k < 8; ++k) value |= std::uint64_t(read8(segment, std::uint16_t(offset + k))) << (8 * k);
        return value;
    }
    void write64(std::uint16_t segment, std::uint16_t offset, std::uint64_t value) {
        if (contiguous(segment, offset, 8)) {
            std::memcpy(unwrapped(segment, offset), &value, 8);
            return;
        }
        for (unsigned k = 0; k < 8; ++k) write8(segment, std::uint16_t(offset + k), std::uint8_t(value >> (8 * k)));
    }

    // Consecutive words (a stack frame, a far pointer), each one access as it
    // was pushed or stored, with one test for wrapping; offsets wrap within
    // the segment.
    template <std::size_t N>
    std::array<std::uint16_t, N> read_words(std::uint16_t segment, std::uint16_t offset) const {
        return [&]<std::size_t... k>(std::index_sequence<k...>) {
            if (contiguous(segment, offset, 2 * N))
                return std::array<std::uint16_t, N>{load16(unwrapped(segment, offset) + 2 * k)...};
            return std::array<std::uint16_t, N>{read16(segment, std::uint16_t(offset + 2 * k))...};
        }(std::make_index_sequence<N>{});
    }
    template <typename... Words>
    void write_words(std::uint16_t segment, std::uint16_t offset, Words... words) {
        unsigned k = 0;
        if (contiguous(segment, offset, 2 * sizeof...(Words))) {
            std::uint8_t* at = unwrapped(segment, offset);
            (store16(at + 2 * k++, std::uint16_t(words)), ...);
            return;
        }
        (write16(segment, std::uint16_t(offset + 2 * k++), std::uint16_t(words)), ...);
    }
    FarPtr read_far(std::uint16_t segment, std::uint16_t offset) const {
        const auto words = read_words<2>(segment, offset);
        return {words[0], words[1]};
    }
    void write_far(std::uint16_t segment, std::uint16_t offset, FarPtr value) {
        write_words(segment, offset, value.offset, value.segment);
    }

    // The host bytes of `count` bytes at segment:offset when they wrap nowhere
    // (neither at the segment's end nor at 1 MiB), else null: for hot paths
    // that move several fields of one structure at once.
    std::uint8_t* contiguous_bytes(std::uint16_t segment, std::uint16_t offset, std::size_t count) {
        return contiguous(segment, offset, count) ? unwrapped(segment, offset) : nullptr;
    }
    const std::uint8_t* contiguous_bytes(std::uint16_t segment, std::uint16_t offset, std::size_t count) const {
        return const_cast<Memory*>(this)->contiguous_bytes(segment, offset, count);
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
    // A word in host bytes that contiguous_bytes() gave (the machine is little-endian, as is the host).
    static std::uint16_t load16(const std::uint8_t* at) {
        std::uint16_t value;
        std::memcpy(&value, at, 2);
        return value;
    }
    static void store16(std::uint8_t* at, std::uint16_t value) { std::memcpy(at, &value, 2); }

private:
    // Whether `count` bytes at segment:offset wrap nowhere.  Then their
    // address needs no mask, and the test is two compares: the fast paths
    // above take it on every word of a stack frame.
    static constexpr bool contiguous(std::uint16_t segment, std::uint16_t offset, std::size_t count) {
        const std::size_t at = (std::size_t(segment) << 4) + offset;
        return count <= 0x10000 && offset <= 0x10000 - count && at <= memory_size - count;
    }
    const std::uint8_t* unwrapped(std::uint16_t segment, std::uint16_t offset) const {
        return bytes_.data() + (std::size_t(segment) << 4) + offset;
    }
    std::uint8_t* unwrapped(std::uint16_t segment, std::uint16_t offset) {
        return const_cast<std::uint8_t*>(std::as_const(*this).unwrapped(segment, offset));
    }

    std::array<std::uint8_t, memory_size> bytes_{};
};

}  // namespace platform
