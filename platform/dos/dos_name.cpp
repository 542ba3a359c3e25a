/*
 * Converts between DOS names as typed and the fixed 11-character field, eight for the base and
 * three for the extension, padded with blanks and in upper case. Names and patterns share one
 * builder, which differs only in whether ? and * are let through. Since * is expanded to ? while
 * the field is built, matching is a plain comparison position by position. Device names are
 * recognized on the finished field, so the lookup expects upper case.
 */
#include "platform/dos/dos_name.hpp"

#include <algorithm>
#include <array>

namespace platform {

namespace {
// Takes an unsigned char so that bytes from 80h up count as large values and are accepted; as
// negative chars they would fail the lower bound.
bool allowed_in_name(unsigned char c) {
    constexpr std::string_view refused = "\"*+,./:;<=>?[\\]| ";
    return c >= 0x21 && c != 0x7F && refused.find(char(c)) == std::string_view::npos;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Fills `width` characters of `field` from `part`; a * fills the rest with ?.
bool fill_part(std::string_view part, std::size_t width, bool wildcards, std::string& field) {
    // Built apart from `field`, so a refused part leaves `field` as it was.
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (wildcards && c == '*') {
            out.append(width > out.size() ? width - out.size() : 0, '?');
            break;
        }
        if (!(wildcards && c == '?') && !allowed_in_name(static_cast<unsigned char>(c))) return false;
        out += upper(c);
    }
    // A part that is too long is refused, not cut: "README123" has nine characters and is no valid
    // base.
    if (out.size() > width) return false;
    out.resize(width, ' ');
    field += out;
    return true;
}

std::optional<std::string> make_field(std::string_view name, bool wildcards) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    // Splitting at the first dot leaves a second one in the extension, where the next line refuses
    // it. "README." and "README" give the same field.
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
    std::string field;
    if (!fill_part(base, 8, wildcards, field) || !fill_part(extension, 3, wildcards, field)) return std::nullopt;
    return field;
}
}  // namespace

std::optional<std::string> dos_name_field(std::string_view dos_name) { return make_field(dos_name, false); }

std::optional<std::string> dos_pattern_field(std::string_view pattern) { return make_field(pattern, true); }

// The field needs at least 8 characters, because substr throws when its start lies past the end. A
// blank extension drops the dot as well.
std::string dos_name_from_field(std::string_view field) {
    const auto trimmed = [](std::string_view part) {
        const auto end = part.find_last_not_of(' ');
        return std::string(end == std::string_view::npos ? std::string_view{} : part.substr(0, end + 1));
    };
    const std::string base = trimmed(field.substr(0, 8));
    const std::string extension = trimmed(field.substr(8, 3));
    return extension.empty() ? base : base + "." + extension;
}

bool field_matches(std::string_view pattern_field, std::string_view name_field) {
    if (pattern_field.size() != name_field_size || name_field.size() != name_field_size) return false;
    for (std::size_t i = 0; i < name_field_size; ++i)
        if (pattern_field[i] != '?' && pattern_field[i] != name_field[i]) return false;
    return true;
}

DeviceName device_name(std::string_view name_field) {
    struct Device {
        std::string_view base;
        DeviceName kind;
    };
    static constexpr std::array<Device, 12> devices{{{"CON", DeviceName::console},
                                                     {"NUL", DeviceName::null},
                                                     {"PRN", DeviceName::printer},
                                                     {"LPT1", DeviceName::printer},
                                                     {"AUX", DeviceName::other},
                                                     {"COM1", DeviceName::other},
                                                     {"COM2", DeviceName::other},
                                                     {"COM3", DeviceName::other},
                                                     {"COM4", DeviceName::other},
                                                     {"LPT2", DeviceName::other},
                                                     {"LPT3", DeviceName::other},
                                                     {"CLOCK$", DeviceName::other}}};
    const std::string_view base = name_field.substr(0, std::min<std::size_t>(8, name_field.size()));
    // For an all-blank base the search gives npos, and adding 1 wraps to 0, leaving an empty
    // string that equals no device. The comparison covers the whole base: "CON     TXT" is the
    // console, "CONFIG  SYS" is not.
    const std::string_view trimmed = base.substr(0, base.find_last_not_of(' ') + 1);
    for (const Device& device : devices)
        if (trimmed == device.base) return device.kind;
    return DeviceName::none;
}

}  // namespace platform
