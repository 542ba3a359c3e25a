#include "platform/dos/host_folder_drive.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>

#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_name.hpp"
#include "platform/dos/pending_write.hpp"

namespace platform {

namespace {
constexpr int open_flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

DosStamp stamp_of(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const int year = local.tm_year + 1900;
    if (year < 1980) return {std::uint16_t((1 << 5) | 1), 0};
    if (year > 2107) return {std::uint16_t((127 << 9) | (12 << 5) | 31), std::uint16_t((23 << 11) | (59 << 5) | 29)};
    return {std::uint16_t(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday),
            std::uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2))};
}

std::time_t time_of(DosStamp stamp) {
    std::tm local{};
    local.tm_year = (stamp.date >> 9) + 80;
    local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
    local.tm_mday = stamp.date & 0x1F;
    local.tm_hour = stamp.time >> 11;
    local.tm_min = (stamp.time >> 5) & 0x3F;
    local.tm_sec = (stamp.time & 0x1F) * 2;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

struct HostEntry {
    std::string name;
    struct stat status {};
};

// The entries of a host directory whose names are valid 8.3 names, sorted
// by host name so that of two host names with one DOS name the same one
// always wins.
std::vector<HostEntry> named_entries(int directory_fd) {
    std::vector<HostEntry> entries;
    for_each_host_name(directory_fd, [&](std::string_view name) {
        HostEntry entry{std::string(name), {}};
        if (dos_name_field(name) && fstatat(directory_fd, entry.name.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) == 0)
            entries.push_back(std::move(entry));
    });
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    return entries;
}

// Links, devices, pipes and sockets never resolve: DOS sees regular files and directories only.
bool visible_kind(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode); }

// An open host file DOS may use: a regular file, and for writing one with no
// other name, since a hard link could be another name for a file outside the folder.
bool writable_file(int fd, bool writing) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !(writing && status.st_nlink > 1);
}

std::uint16_t error_of(int host_errno) {
    switch (host_errno) {
    case ENOENT:
        return dos_error::file_not_found;
    case ENOTDIR:
        return dos_error::path_not_found;
    case EMFILE:
    case ENFILE:
        return dos_error::too_many_open_files;
    default:
        return dos_error::access_denied;
    }
}

// A host file behind a DOS handle.  A write that follows the one before it,
// with nothing else in between, waits in a buffer with the writes behind it,
// as in DOS's own buffers, until anything else touches the file, DOS asks
// for it, half a second passes or a signal ends the run (PendingWrite).  The
// host's room for a buffer is set aside when it starts, so that a full host
// disk makes a write short at once, as DOS reports a full disk, and never
// loses bytes that were reported written.
class HostOpenFile : public OpenFile {
public:
    static constexpr std::size_t buffer_bytes = PendingWrite::capacity;

    explicit HostOpenFile(HostFd fd) : fd_(std::move(fd)), pending_(fd_.get()) {}
    ~HostOpenFile() override { flush(); }
    HostOpenFile(const HostOpenFile&) = delete;
    HostOpenFile& operator=(const HostOpenFile&) = delete;

    std::uint32_t size() const override {
        const long long waiting = pending_.empty() ? 0 : (long long)(pending_.position()) + (long long)(pending_.size());
        return std::uint32_t(std::min<long long>(std::max(host_size(), waiting), HostFolderDrive::largest_file));
    }
    std::size_t read(std::uint32_t position, std::span<std::uint8_t> out) override {
        flush();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = pread(fd_.get(), out.data() + done, out.size() - done, off_t(position) + off_t(done));
            if (got <= 0) break;
            done += std::size_t(got);
        }
        return done;
    }
    std::size_t write(std::uint32_t position, std::span<const std::uint8_t> data) override {
        // Most writes follow the bytes waiting and fit behind them.
        if (position == next_position_ && !pending_.empty() && data.size() <= buffer_bytes - pending_.size() &&
            position < HostFolderDrive::largest_file && data.size() <= HostFolderDrive::largest_file - position)
            [[likely]] {
            pending_.append(data);
            next_position_ = position + data.size();
            return data.size();
        }
        return write_elsewhere(position, data);
    }
    bool resize(std::uint32_t size) override {
        flush();
        return size <= HostFolderDrive::largest_file && ftruncate(fd_.get(), off_t(size)) == 0;
    }
    void stamp(DosStamp stamp) override {
        flush();
        const timespec times[2] = {{0, UTIME_OMIT}, {time_of(stamp), 0}};
        futimens(fd_.get(), times);
    }
    // Anything else that touches the file ends a run of writes.
    void flush() override {
        write_pending();
        next_position_ = -1;
    }
    void commit() override {
        flush();
        fdatasync(fd_.get());
    }

private:
    // A write that starts a run, breaks one or overflows its buffer.  (Apart
    // from write(), whose common case then keeps fewer registers.)
    [[gnu::noinline]] std::size_t write_elsewhere(std::uint32_t position, std::span<const std::uint8_t> data) {
        if (position >= HostFolderDrive::largest_file) return 0;
        const std::size_t room = HostFolderDrive::largest_file - position;
        const std::span<const std::uint8_t> fitting = data.first(std::min(data.size(), room));
        const bool follows = position == next_position_;
        if (!follows || pending_.size() + fitting.size() > buffer_bytes) write_pending();
        if (pending_.empty()) {
            if (!follows || fitting.size() >= buffer_bytes || !reserve(position) || !pending_.start(position)) {
                give_back_room();
                const std::size_t done = PendingWrite::write_through(fd_.get(), fitting, position);
                next_position_ = position + done;
                return done;
            }
        }
        pending_.append(fitting);
        next_position_ = position + fitting.size();
        return fitting.size();
    }
    void write_pending() {
        if (pending_.empty()) return;
        pending_.write_out();
        give_back_room();
    }
    long long host_size() const {
        struct stat status {};
        return fstat(fd_.get(), &status) == 0 && status.st_size > 0 ? status.st_size : 0;
    }
    // Room on the host for a buffer from `position`, the file's size unchanged;
    // false when there is none, or the host cannot set room aside.
    bool reserve(std::uint32_t position) {
        if (fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, off_t(position), off_t(buffer_bytes)) != 0) return false;
        reserved_end_ = (long long)(position) + (long long)(buffer_bytes);
        return true;
    }
    // The room set aside beyond the file's end goes back to the host: some
    // file systems free it for a hole punched there, others when the file
    // is cut at its own size.
    void give_back_room() {
        if (reserved_end_ == 0) return;
        const long long end = host_size();
        if (end < reserved_end_) {
            fallocate(fd_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(end), off_t(reserved_end_ - end));
            ftruncate(fd_.get(), off_t(end));
        }
        reserved_end_ = 0;
    }

    HostFd fd_;
    PendingWrite pending_;
    // Where the last write ended: a write there follows it.  None at first.
    long long next_position_ = -1;
    long long reserved_end_ = 0;  // the end of the room set aside, 0 when none is
};
}  // namespace

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HostFd::~HostFd() {
    if (fd_ >= 0) close(fd_);
}

HostFolderDrive::HostFolderDrive(std::filesystem::path root) : root_(std::move(root)) {
    take_file_size_limit_as_full_disk();
}

Drive::Outcome<HostFd> HostFolderDrive::open_directory(const Path& path) {
    HostFd current(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid()) return {dos_error::path_not_found, {}};
    for (const std::string& field : path) {
        const Found found = find(current.get(), field);
        if (found.error) return {found.error, {}};
        if (found.host_name.empty() || !found.directory) return {dos_error::path_not_found, {}};
        HostFd next(openat(current.get(), found.host_name.c_str(), O_RDONLY | O_DIRECTORY | open_flags));
        if (!next.valid()) return {dos_error::path_not_found, {}};
        current = std::move(next);
    }
    return {0, std::move(current)};
}

HostFolderDrive::Found HostFolderDrive::find(int directory_fd, const std::string& field) {
    const std::string name = index_.host_name(directory_fd, field);
    struct stat status {};
    // A name that went away since the folder was read is not there.
    if (name.empty() || fstatat(directory_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (!visible_kind(status)) return {dos_error::access_denied, {}, false, false};
    return {0, name, S_ISDIR(status.st_mode), (status.st_mode & S_IWUSR) == 0};
}

Drive::Outcome<std::unique_ptr<OpenFile>> HostFolderDrive::open(const Path& file, bool writing) {
    if (file.empty()) return {dos_error::access_denied, {}};
    auto directory = open_directory(Path(file.begin(), file.end() - 1));
    if (directory.error) return {directory.error, {}};
    const Found found = find(directory.value.get(), file.back());
    if (found.error) return {found.error, {}};
    if (found.host_name.empty()) return {dos_error::file_not_found, {}};
    if (found.directory || (writing && found.read_only)) return {dos_error::access_denied, {}};
    HostFd fd(openat(directory.value.get(), found.host_name.c_str(), (writing ? O_RDWR : O_RDONLY) | open_flags));
    if (!fd.valid()) return {error_of(errno), {}};
    if (!writable_file(fd.get(), writing)) return {dos_error::access_denied, {}};
    return {0, std::make_unique<HostOpenFile>(std::move(fd))};
}

Drive::Outcome<std::unique_ptr<OpenFile>> HostFolderDrive::create(const Path& file, std::uint8_t attributes,
                                                                  DosStamp stamp) {
    if (file.empty()) return {dos_error::access_denied, {}};
    auto directory = open_directory(Path(file.begin(), file.end() - 1));
    if (directory.error) return {directory.error, {}};
    const Found found = find(directory.value.get(), file.back());
    if (found.error) return {found.error, {}};
    if (found.directory || found.read_only) return {dos_error::access_denied, {}};
    const bool is_new = found.host_name.empty();
    const std::string name = is_new ? dos_name_from_field(file.back()) : found.host_name;
    // An existing file is emptied only once it is known to be one DOS may write.
    const int flags = O_RDWR | open_flags | (is_new ? O_CREAT | O_EXCL : 0);
    if (is_new) index_.forget(directory.value.get());
    HostFd fd(openat(directory.value.get(), name.c_str(), flags, 0666));
    if (!fd.valid()) return {errno == ENOENT ? dos_error::path_not_found : error_of(errno), {}};
    if (!writable_file(fd.get(), true) || (!is_new && ftruncate(fd.get(), 0) != 0)) return {dos_error::access_denied, {}};
    // A new read-only file still gives a handle that writes, as on DOS.
    if (is_new && (attributes & attribute::read_only)) fchmod(fd.get(), 0444);
    auto opened = std::make_unique<HostOpenFile>(std::move(fd));
    opened->stamp(stamp);
    return {0, std::move(opened)};
}

std::uint16_t HostFolderDrive::remove(const Path& file) {
    if (file.empty()) return dos_error::access_denied;
    auto directory = open_directory(Path(file.begin(), file.end() - 1));
    if (directory.error) return directory.error;
    const Found found = find(directory.value.get(), file.back());
    if (found.error) return found.error;
    if (found.host_name.empty()) return dos_error::file_not_found;
    if (found.directory || found.read_only) return dos_error::access_denied;
    index_.forget(directory.value.get());
    return unlinkat(directory.value.get(), found.host_name.c_str(), 0) == 0 ? 0 : error_of(errno);
}

std::uint16_t HostFolderDrive::rename(const Path& from, const Path& to) {
    if (from.empty() || to.empty()) return dos_error::access_denied;
    const Path from_parent(from.begin(), from.end() - 1);
    const Path to_parent(to.begin(), to.end() - 1);
    auto source_directory = open_directory(from_parent);
    if (source_directory.error) return source_directory.error;
    const Found source = find(source_directory.value.get(), from.back());
    if (source.error) return source.error;
    if (source.host_name.empty()) return dos_error::file_not_found;
    auto target_directory = open_directory(to_parent);
    if (target_directory.error) return target_directory.error;
    const Found target = find(target_directory.value.get(), to.back());
    if (target.error || !target.host_name.empty()) return dos_error::access_denied;
    if (source.directory && from_parent != to_parent) return dos_error::access_denied;
    const std::string new_name = dos_name_from_field(to.back());
    index_.forget(source_directory.value.get());
    index_.forget(target_directory.value.get());
    const int moved = renameat2(source_directory.value.get(), source.host_name.c_str(), target_directory.value.get(),
                                new_name.c_str(), RENAME_NOREPLACE);
    return moved == 0 ? 0 : error_of(errno);
}

std::uint16_t HostFolderDrive::make_directory(const Path& directory, DosStamp stamp) {
    if (directory.empty()) return dos_error::access_denied;
    auto parent = open_directory(Path(directory.begin(), directory.end() - 1));
    if (parent.error) return parent.error;
    const Found found = find(parent.value.get(), directory.back());
    if (found.error || !found.host_name.empty()) return dos_error::access_denied;
    const std::string name = dos_name_from_field(directory.back());
    index_.forget(parent.value.get());
    if (mkdirat(parent.value.get(), name.c_str(), 0777) != 0) return dos_error::access_denied;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_of(stamp), 0}};
    utimensat(parent.value.get(), name.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

std::uint16_t HostFolderDrive::remove_directory(const Path& directory) {
    if (directory.empty()) return dos_error::access_denied;
    auto parent = open_directory(Path(directory.begin(), directory.end() - 1));
    if (parent.error) return parent.error;
    const Found found = find(parent.value.get(), directory.back());
    if (found.error) return found.error;
    if (found.host_name.empty() || !found.directory) return dos_error::path_not_found;
    // Host entries that DOS cannot see still make the directory not empty.
    index_.forget(parent.value.get());
    return unlinkat(parent.value.get(), found.host_name.c_str(), AT_REMOVEDIR) == 0 ? 0 : dos_error::access_denied;
}

std::uint16_t HostFolderDrive::check_directory(const Path& directory) { return open_directory(directory).error; }

Drive::Outcome<std::vector<DirectoryEntry>> HostFolderDrive::list(const Path& directory) {
    auto opened = open_directory(directory);
    if (opened.error) return {opened.error, {}};
    std::vector<DirectoryEntry> found;
    std::set<std::string> seen;
    for (const HostEntry& entry : named_entries(opened.value.get())) {
        const std::string field = *dos_name_field(entry.name);
        // the first host name of a DOS name decides, as in find()
        if (!seen.insert(field).second || !visible_kind(entry.status)) continue;
        DirectoryEntry e;
        e.name_field = field;
        e.attributes = S_ISDIR(entry.status.st_mode) ? attribute::directory : attribute::archive;
        if (!(entry.status.st_mode & S_IWUSR)) e.attributes |= attribute::read_only;
        e.stamp = stamp_of(entry.status.st_mtime);
        if (S_ISREG(entry.status.st_mode))
            e.size = std::uint32_t(std::min<long long>(entry.status.st_size, largest_file));
        found.push_back(std::move(e));
    }
    std::sort(found.begin(), found.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name_field < b.name_field; });
    if (!directory.empty()) {
        struct stat own {};
        fstat(opened.value.get(), &own);
        const DosStamp stamp = stamp_of(own.st_mtime);
        found.insert(found.begin(), {DirectoryEntry{".          ", attribute::directory, stamp, 0},
                                     DirectoryEntry{"..         ", attribute::directory, stamp, 0}});
    }
    return {0, std::move(found)};
}

}  // namespace platform
