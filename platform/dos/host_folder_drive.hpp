#pragma once
// A DOS drive on a host folder.  DOS names are resolved one component at a
// time against the folder's entries, case-insensitively; no name can leave
// the folder: "..", absolute host paths and symbolic links do not resolve.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HostFolderDrive {
public:
    explicit HostFolderDrive(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    struct Resolved {
        std::uint16_t error = 0;  // 0, or the DOS error: file/path not found, access denied
        std::filesystem::path host_path;
    };
    // `dos_path` is relative to the drive's root ("\\SUB\\FILE.TXT" or "FILE.TXT").
    Resolved resolve(const std::string& dos_path) const;
    std::optional<std::vector<std::uint8_t>> read_file(const std::string& dos_path) const;

private:
    std::filesystem::path root_;
};

}  // namespace platform
