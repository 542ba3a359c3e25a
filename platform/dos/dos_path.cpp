/*
 * Turns the text of a DOS name into a drive, a directory path of name fields, and a last component
 * left as typed. Parsing starts from the root or the drive's current directory, then applies the
 * components from left to right. The last component is not checked here, so that it can still be a
 * file name, a pattern or a directory; the caller converts it as needed.
 */
#include "platform/dos/dos_path.hpp"

#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_name.hpp"

namespace platform {

namespace {
// "\SUB\DEEPER": what DOS keeps of a directory, at most longest_directory_path characters.
bool within_path_limit(const Drive::Path& directory) {
    std::size_t length = 0;
    // The 1 is the separator in front of each component: SUB and DEEPER give 4 + 7 = 11, and the
    // root counts 0.
    for (const std::string& field : directory) length += 1 + dos_name_from_field(field).size();
    return length <= longest_directory_path;
}
}  // namespace

Drive::Path DosName::with(const std::string& field) const {
    Drive::Path path = directory;
    path.push_back(field);
    return path;
}

std::optional<Drive::Path> DosName::as_directory() const {
    // parse_dos_name has already held `directory` to the limit, so only a path with one more
    // component is measured below.
    if (name.empty()) return directory;
    const auto field = dos_name_field(name);
    if (!field) return std::nullopt;
    Drive::Path path = with(*field);
    if (!within_path_limit(path)) return std::nullopt;
    return path;
}

Drive::Outcome<DosName> parse_dos_name(std::string_view text, char default_drive,
                                       const std::function<const Drive::Path&(char drive)>& current_directory) {
    const Drive::Outcome<DosName> not_found{dos_error::path_not_found, {}};
    DosName result;
    result.drive = default_drive;
    if (text.size() >= 2 && text[1] == ':') {
        // Clearing bit 20h folds lower case to upper, 63h to 43h for c. Whether the drive exists
        // is left to the caller.
        const char letter = char(text[0] & ~0x20);
        if (letter < 'A' || letter > 'Z') return not_found;
        result.drive = letter;
        text.remove_prefix(2);
    }
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (!text.empty() && separator(text.front())) {
        text.remove_prefix(1);
    } else {
        // Uses the drive just parsed, so "A:X" starts from the directory of A: even when the
        // default is C:.
        result.directory = current_directory(result.drive);
    }

    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < text.size() && !separator(text[end])) ++end;
        // A final separator adds an empty last part and empty text gives a single one; both leave
        // `name` empty, so the result is the directory itself.
        parts.push_back(text.substr(start, end - start));
        if (end >= text.size()) break;
        start = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part.empty()) {
            if (!last) return not_found;  // two separators in a row
            continue;
        }
        if (part == ".") continue;
        // Also applies to the last component: with SUB current, ".." gives the root and an empty
        // name, while "..\X.TXT" gives the root and "X.TXT".
        if (part == "..") {
            if (result.directory.empty()) return not_found;
            result.directory.pop_back();
            continue;
        }
        if (last) {
            result.name = std::string(part);
            break;
        }
        const auto field = dos_name_field(part);
        if (!field) return not_found;
        result.directory.push_back(*field);
    }
    // Measured after ".." has been applied, so a long detour that comes back up is accepted. The
    // last component does not count.
    if (!within_path_limit(result.directory)) return not_found;
    return {0, std::move(result)};
}

std::string dos_upper_case(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace platform
