/*
 * Turns a kept palmtop into one flat byte string and back, and moves that string to and from disk.
 * Encoding builds the payload first, because the header carries its size and checksum; decoding
 * checks the fields in an order that settles which refusal is reported. Reading leaves all
 * judgement of the bytes to the decoder. System failures travel as exceptions worded from errno,
 * refusals as return values.
 */
#include "state/state_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace state {

namespace {
constexpr char magic[8] = {'K', 'T', 'P', 'A', 'L', 'M', 'S', 'T'};
// The fields start at 0 (magic), 8 (version), 12 (fingerprint), 20 (payload size) and 24
// (checksum), the payload at 32; decode repeats these offsets.
constexpr std::size_t header_bytes = 8 + 4 + 8 + 4 + 8;
constexpr std::size_t cells = platform::TextConsole::rows * platform::TextConsole::columns;
constexpr std::size_t payload_bytes = platform::memory_size + cells + 2;

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(std::uint8_t(value >> (8 * k)));
}

// Low byte first, as put writes it: 01 00 00 00 is 1. The caller must make sure that at + bytes
// lies within the input.
std::uint64_t get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int k = 0; k < bytes; ++k) value |= std::uint64_t(in[at + std::size_t(k)]) << (8 * k);
    return value;
}

std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    Fingerprint sum;
    sum.add(bytes);
    return sum.value();
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " " + path.string() + ": " + std::strerror(errno));
}
}  // namespace

std::string describe(Refusal refusal) {
    switch (refusal) {
    case Refusal::foreign: return "is not a state file";
    case Refusal::other_version: return "is of another format version";
    case Refusal::other_programs: return "was kept by other programs or options";
    case Refusal::damaged: return "is damaged";
    }
    return "is refused";
}

void Fingerprint::add(std::span<const std::uint8_t> bytes) {
    // The hash runs on from call to call and piece borders leave no trace: "AB" then "C" gives the
    // same value as "A" then "BC".
    for (const std::uint8_t byte : bytes) hash_ = (hash_ ^ byte) * 0x100000001B3;
}

void Fingerprint::add(const std::string& text) {
    add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> encode(const SavedState& state) {
    std::vector<std::uint8_t> payload = state.machine.memory;
    // Short memory is padded with zeros and longer memory cut, so the cells start where decode
    // looks for them.
    payload.resize(platform::memory_size);
    payload.insert(payload.end(), state.machine.text_cells.begin(), state.machine.text_cells.end());
    payload.push_back(state.machine.cursor.row);
    payload.push_back(state.machine.cursor.column);
    std::vector<std::uint8_t> out(std::begin(magic), std::end(magic));
    put(out, format_version, 4);
    put(out, state.fingerprint, 8);
    put(out, payload.size(), 4);
    put(out, checksum(payload), 8);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::variant<SavedState, Refusal> decode(std::span<const std::uint8_t> bytes, std::uint64_t expected_fingerprint) {
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) return Refusal::foreign;
    if (bytes.size() < header_bytes) return Refusal::damaged;
    // Tested before the size, because another format may have another payload length and would
    // otherwise be called damaged.
    if (get(bytes, 8, 4) != format_version) return Refusal::other_version;
    const auto payload = bytes.subspan(header_bytes);
    if (get(bytes, 20, 4) != payload_bytes || payload.size() != payload_bytes || get(bytes, 24, 8) != checksum(payload))
        return Refusal::damaged;
    if (get(bytes, 12, 8) != expected_fingerprint) return Refusal::other_programs;
    SavedState state;
    state.fingerprint = expected_fingerprint;
    state.machine.memory.assign(payload.begin(), payload.begin() + platform::memory_size);
    std::copy_n(payload.begin() + platform::memory_size, cells, state.machine.text_cells.begin());
    state.machine.cursor = {payload[platform::memory_size + cells], payload[platform::memory_size + cells + 1]};
    return state;
}

std::optional<std::variant<SavedState, Refusal>> read_state_file(const std::filesystem::path& path,
                                                                 std::uint64_t expected_fingerprint) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("read", path);
    // No more than a state file holds: anything longer is damaged whatever follows.
    std::vector<std::uint8_t> bytes(header_bytes + payload_bytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets the fail bit but not the bad bit, so it passes here and
    // gcount gives its real length. A longer one fills the extra byte, and decode finds the
    // payload size wrong.
    if (in.bad()) fail("read", path);
    bytes.resize(std::size_t(in.gcount()));
    return decode(bytes, expected_fingerprint);
}

void write_state_file(const std::filesystem::path& path, const SavedState& state) {
    if (path.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::string temporary = path.string() + ".new-XXXXXX";
    // Replaces the X's in place, so temporary now names the real file, in the target's own folder
    // as rename needs.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) fail("write", path);
    const std::vector<std::uint8_t> bytes = encode(state);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += std::size_t(n);
    }
    // The bytes must be on disk before the rename gives them the old file's name.
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    const int saved_errno = errno;
    ::close(fd);
    if (!complete || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // A complete file means that the rename failed and errno is its own; otherwise close may
        // have changed errno. It is set again after remove for fail to read.
        const int reason = complete ? errno : saved_errno;
        std::remove(temporary.c_str());
        errno = reason;
        fail("write", path);
    }
}

std::filesystem::path set_aside(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".refused";
    if (std::rename(path.c_str(), aside.c_str()) != 0) fail("set aside", path);
    return aside;
}

}  // namespace state
