#pragma once
// A DOS drive on a host folder.  A DOS name is resolved one component at a
// time beneath the folder with openat(), matching host names by their DOS
// name field (so "readme.txt" is README.TXT); no name can leave the folder:
// ".." never reaches the host, symbolic links and special files neither
// resolve nor show in listings (access denied), and host names that are no
// valid 8.3 name stay invisible.  New files get upper-case host names.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos/drive.hpp"
#include "platform/dos/host_folder_index.hpp"

namespace platform {

// A host file descriptor that closes itself.
class HostFd {
public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HostFd& operator=(HostFd&& other) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

class HostFolderDrive : public Drive {
public:
    // Host files grow to at most this size; a write beyond finds the drive full.
    static constexpr std::uint32_t largest_file = 0x7FFFFFFF;

    explicit HostFolderDrive(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    Outcome<std::unique_ptr<OpenFile>> open(const Path& file, bool writing) override;
    Outcome<std::unique_ptr<OpenFile>> create(const Path& file, std::uint8_t attributes, DosStamp stamp) override;
    std::uint16_t remove(const Path& file) override;
    std::uint16_t rename(const Path& from, const Path& to) override;
    std::uint16_t make_directory(const Path& directory, DosStamp stamp) override;
    std::uint16_t remove_directory(const Path& directory) override;
    std::uint16_t check_directory(const Path& directory) override;
    Outcome<std::vector<DirectoryEntry>> list(const Path& directory) override;

private:
    // What a name field is in a host directory.
    struct Found {
        std::uint16_t error = 0;  // access denied for links and special files
        std::string host_name;    // empty: no such entry
        bool directory = false;
        bool read_only = false;
    };
    // The directory at `path` beneath the root, opened without following a link anywhere.
    Outcome<HostFd> open_directory(const Path& path);
    Found find(int directory_fd, const std::string& field);

    std::filesystem::path root_;
    HostFolderIndex index_;
};

}  // namespace platform
