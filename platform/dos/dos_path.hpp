#pragma once
// A DOS name as the file functions take it ("A:\SUB\FILE.TXT", "C:..\X",
// "FILE.TXT"), resolved against the drive's current directory into a path of
// name fields.  "." and ".." are applied here, on DOS names only; ".." at the
// root is path not found.  Both \ and / separate components.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/drive.hpp"

namespace platform {

struct DosName {
    char drive = 'C';
    Drive::Path directory;  // name fields from the root to the directory that holds `name`
    std::string name;       // the last component as given; empty for "A:", after a final separator, or "." and ".."

    // `directory` with `field` behind it.
    Drive::Path with(const std::string& field) const;
    // The directory itself when `name` is empty, else `directory` + the name's
    // field; nothing for an invalid name or a path beyond longest_directory_path.
    std::optional<Drive::Path> as_directory() const;
};

// DOS names are case-blind: the name in upper case (ASCII letters only).
std::string dos_upper_case(std::string text);

// DOS reaches no directory whose path from the root ("\SUB\DEEPER") is longer.
constexpr std::size_t longest_directory_path = 64;

// Path not found for an invalid drive letter, an empty component, ".." above
// the root, a directory component that is not a valid 8.3 name, or a
// directory beyond longest_directory_path.

Drive::Outcome<DosName> parse_dos_name(std::string_view text, char default_drive,
                                       const std::function<const Drive::Path&(char drive)>& current_directory);

}  // namespace platform
