#include "platform/dos/host_folder_drive.hpp"

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/devices/memory_card.hpp"
#include "platform/dos/memory_arena.hpp"

namespace platform {

namespace {
std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> components(const std::string& dos_path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : dos_path) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}
}  // namespace

HostFolderDrive::Resolved HostFolderDrive::resolve(const std::string& dos_path) const {
    namespace fs = std::filesystem;
    const auto parts = components(dos_path);
    fs::path current = root_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::uint16_t not_found = last ? dos_error::file_not_found : dos_error::path_not_found;
        if (parts[i] == ".") continue;
        if (parts[i] == ".." || parts[i].find('/') != std::string::npos || !dos_name_field(parts[i]))
            return {dos_error::path_not_found, {}};
        const std::string wanted = upper(parts[i]);
        std::optional<fs::path> match;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(current, ec)) {
            if (upper(entry.path().filename().string()) == wanted) {
                match = entry.path();
                break;
            }
        }
        if (!match) return {not_found, current / parts[i]};
        if (fs::is_symlink(fs::symlink_status(*match, ec))) return {dos_error::access_denied, {}};
        current = *match;
        if (!last && !fs::is_directory(current, ec)) return {dos_error::path_not_found, {}};
    }
    return {0, current};
}

std::optional<std::vector<std::uint8_t>> HostFolderDrive::read_file(const std::string& dos_path) const {
    const Resolved resolved = resolve(dos_path);
    if (resolved.error != 0 || !std::filesystem::is_regular_file(resolved.host_path)) return std::nullopt;
    std::ifstream in(resolved.host_path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

}  // namespace platform
