#pragma once
// The state file: a kept palmtop (MachineState) with what it belongs to.
// A magic text, a format version, the fingerprint of the programs and
// options the state was taken under, the payload's size and its checksum,
// then the payload.  Written to a new file that replaces the old one only
// when complete, so a crash leaves the old one intact.  A file that is not
// one of ours, another format version, another set of programs or damaged
// is refused, never half read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "state/machine_state.hpp"

namespace state {

inline constexpr std::uint32_t format_version = 1;

struct SavedState {
    std::uint64_t fingerprint = 0;
    MachineState machine;
};

enum class Refusal { foreign, other_version, other_programs, damaged };

// What the refusal means, for a message: "is damaged", "is not a state file", ...
std::string describe(Refusal refusal);

std::vector<std::uint8_t> encode(const SavedState& state);
std::variant<SavedState, Refusal> decode(std::span<const std::uint8_t> bytes, std::uint64_t expected_fingerprint);

// FNV-1a, 64 bits: the checksum, and the fingerprint of what a state belongs to.
class Fingerprint {
public:
    void add(std::span<const std::uint8_t> bytes);
    void add(const std::string& text);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325;
};

// Nothing when there is no file; throws std::runtime_error when one cannot be read.
std::optional<std::variant<SavedState, Refusal>> read_state_file(const std::filesystem::path& path,
                                                                 std::uint64_t expected_fingerprint);
// Throws std::runtime_error naming the path when the file cannot be written.
void write_state_file(const std::filesystem::path& path, const SavedState& state);
// Moves a refused file out of the way (PATH.refused, replacing an older one there); answers where to.
std::filesystem::path set_aside(const std::filesystem::path& path);

}  // namespace state
