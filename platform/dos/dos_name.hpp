#pragma once
// DOS file names: the 11-character name field of a directory entry
// ("KTRUN   RUN"), the characters a name may hold, wildcard patterns, and the
// reserved device names.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::size_t name_field_size = 11;

// "ktrun.run" -> "KTRUN   RUN"; nothing for a name that is not a valid 8.3
// name (empty base, too long, a second dot, a blank, a control byte or one of
// " * + , / : ; < = > ? [ \ ] |).
std::optional<std::string> dos_name_field(std::string_view dos_name);
// The same with ? and * allowed: "*.TXT" -> "????????TXT".
std::optional<std::string> dos_pattern_field(std::string_view pattern);
// "KTRUN   RUN" -> "KTRUN.RUN", "README     " -> "README".
std::string dos_name_from_field(std::string_view field);
// ? in the pattern matches any character, the padding blanks included.
bool field_matches(std::string_view pattern_field, std::string_view name_field);

enum class DeviceName { none, console, null, printer, other };
// CON, NUL, PRN and LPT1 are devices whatever the extension; AUX, COM1..COM4,
// LPT2, LPT3 and CLOCK$ are reserved too (`other`).
DeviceName device_name(std::string_view name_field);

}  // namespace platform
