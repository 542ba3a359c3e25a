// DOS file names on arbitrary bytes, as programs hand them to DOS: a name
// field holds 11 characters DOS allows, and a parsed name never climbs above
// the drive's root or keeps "." or ".." as a component.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/dos/dos_name.hpp"
#include "platform/dos/dos_path.hpp"

namespace {
void check_field(const std::string& field, bool pattern) {
    if (field.size() != platform::name_field_size) std::abort();
    for (const char c : field) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '\\' || c == '/' || c == ':' || c == '.' || (!pattern && (c == '?' || c == '*'))) std::abort();
        if (c == '*') std::abort();
        if (c >= 'a' && c <= 'z') std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto field = platform::dos_name_field(text)) check_field(*field, false);
    if (const auto pattern = platform::dos_pattern_field(text)) check_field(*pattern, true);

    const platform::Drive::Path current{"SUB        "};
    const auto parsed = platform::parse_dos_name(text, 'C', [&](char) -> const platform::Drive::Path& { return current; });
    if (parsed.error) return 0;
    for (const std::string& component : parsed.value.directory) check_field(component, false);
    if (parsed.value.name == "." || parsed.value.name == "..") std::abort();
    if (parsed.value.drive < 'A' || parsed.value.drive > 'Z') std::abort();
    return 0;
}
