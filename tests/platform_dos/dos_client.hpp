/*
 * The DOS methods all end in call(), which loads the registers, raises the interrupt and copies
 * the registers back. Names, the transfer area and file data have fixed places in one scratch
 * segment, so each request overwrites what the last one left there. That makes order matter for
 * searches: find_next and found_name work on the transfer area that find_first set up. The free
 * functions at the end go to the host's files directly, past DOS.
 */
#pragma once
// Calls DOS on a bare machine the way a program would: registers, a name or
// buffer in a scratch segment, int 21h; results as registers and carry.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

namespace dos_test {

// When carry is set, AX holds the DOS error code instead of a result.
struct Result {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    bool carry = false;
};

class DosClient {
public:
    // The offsets divide this segment. A name has 256 bytes including its closing zero, and the
    // data buffer has the 0xF000 bytes from 0x1000 to the segment's end.
    static constexpr std::uint16_t scratch_seg = 0x9000;
    static constexpr std::uint16_t name_offset = 0x0000;
    static constexpr std::uint16_t second_name_offset = 0x0100;
    static constexpr std::uint16_t dta_offset = 0x0200;
    static constexpr std::uint16_t buffer_offset = 0x1000;

    explicit DosClient(platform::Machine& machine) : machine_(machine) {}

    // The stack is set afresh each time, so nothing is carried over from an earlier call. Flags
    // are not cleared beforehand, so carry has a meaning only after functions that report through
    // it. The machine keeps its registers afterwards, and a test can still look at others, such as
    // the zero flag.
    Result call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
        auto& r = machine_.regs();
        r.ss = machine_.dos().shell_psp();
        r.sp = 0x0400;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        r.ds = r.es = scratch_seg;
        // Rename expects the new name at ES:DI; other calls can ignore it.
        r.di = second_name_offset;
        machine_.call_interrupt(0x21);
        return {r.ax, r.bx, r.cx, r.dx, r.carry()};
    }
    void put_name(std::uint16_t offset, const std::string& name) {
        std::vector<std::uint8_t> bytes(name.begin(), name.end());
        bytes.push_back(0);
        machine_.memory().write_block(scratch_seg, offset, bytes);
    }
    Result named(std::uint16_t ax, const std::string& name, std::uint16_t cx = 0) {
        put_name(name_offset, name);
        return call(ax, 0, cx, name_offset);
    }

    Result create(const std::string& name, std::uint16_t attributes = 0) { return named(0x3C00, name, attributes); }
    // The access mode goes into AL: 0 reads, 1 writes, 2 does both.
    Result open(const std::string& name, std::uint8_t access) { return named(std::uint16_t(0x3D00 | access), name); }
    Result close(std::uint16_t handle) { return call(0x3E00, handle); }
    // The count is 16 bits wide and the buffer ends with the segment, so a text must not exceed
    // 0xF000 bytes.
    Result write(std::uint16_t handle, const std::string& text) {
        machine_.memory().write_block(scratch_seg, buffer_offset,
                                      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return call(0x4000, handle, std::uint16_t(text.size()), buffer_offset);
    }
    // The bytes read, or the error in `result`.
    std::string read(std::uint16_t handle, std::uint16_t count, Result* result = nullptr) {
        const Result got = call(0x3F00, handle, count, buffer_offset);
        if (result) *result = got;
        if (got.carry) return {};
        // AX is the number of bytes delivered, so a short read gives a short string. Both an error
        // and the end of the file give an empty one; only `result` tells them apart.
        std::string text(got.ax, '\0');
        for (std::uint16_t i = 0; i < got.ax; ++i)
            text[i] = char(machine_.memory().read8(scratch_seg, std::uint16_t(buffer_offset + i)));
        return text;
    }
    Result seek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset) {
        // Going through unsigned keeps the two's complement bits for the halves in CX and DX: -1
        // becomes FFFFh and FFFFh. Origin 0 counts from the start, 1 from the current position and
        // 2 from the end.
        const auto value = std::uint32_t(offset);
        return call(std::uint16_t(0x4200 | origin), handle, std::uint16_t(value >> 16), std::uint16_t(value));
    }
    Result remove(const std::string& name) { return named(0x4100, name); }
    Result make_directory(const std::string& name) { return named(0x3900, name); }
    Result remove_directory(const std::string& name) { return named(0x3A00, name); }
    Result change_directory(const std::string& name) { return named(0x3B00, name); }
    Result rename(const std::string& from, const std::string& to) {
        put_name(second_name_offset, to);
        return named(0x5600, from);
    }
    Result set_dta() { return call(0x1A00, 0, 0, dta_offset); }
    Result find_first(const std::string& pattern, std::uint8_t attributes) {
        // Must come before the search, because DOS puts the match and its own search state into
        // the current transfer area, from which find_next goes on.
        set_dta();
        return named(0x4E00, pattern, attributes);
    }
    Result find_next() { return call(0x4F00); }
    // The name in the transfer area after a successful find.
    std::string found_name() const {
        std::string name;
        // The name starts at 1Eh and has at most 13 bytes: eight, a dot, three and the closing
        // zero.
        for (std::uint16_t i = 0; i < 13; ++i) {
            const std::uint8_t c = machine_.memory().read8(scratch_seg, std::uint16_t(dta_offset + 0x1E + i));
            if (c == 0) break;
            name += char(c);
        }
        return name;
    }
    std::uint8_t dta_byte(std::uint16_t offset) const {
        return machine_.memory().read8(scratch_seg, std::uint16_t(dta_offset + offset));
    }
    std::uint16_t dta_word(std::uint16_t offset) const {
        return machine_.memory().read16(scratch_seg, std::uint16_t(dta_offset + offset));
    }
    // Every name find first/next gives for `pattern`.
    std::vector<std::string> find_all(const std::string& pattern, std::uint8_t attributes = 0) {
        std::vector<std::string> names;
        // Any carry ends the loop, so a search that fails, for example on a bad path, gives the
        // same empty list as one without matches.
        for (Result r = find_first(pattern, attributes); !r.carry; r = find_next()) names.push_back(found_name());
        return names;
    }

private:
    platform::Machine& machine_;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_host_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace dos_test
