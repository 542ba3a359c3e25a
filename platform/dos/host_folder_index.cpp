#include "platform/dos/host_folder_index.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/dos/dos_name.hpp"

namespace platform {

namespace {
// Longer than the coarsest clock a host file system stamps folders with.
constexpr long settle_nanoseconds = 100'000'000;

// A folder this large (as the host counts its size) is not read whole for
// one lookup when asking for the names a DOS name can have takes fewer calls.
constexpr std::uint64_t read_whole_at_most = 16 * 1024;
constexpr std::size_t probes_at_most = 512;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool settled(const timespec& modified) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long age = (long long)(now.tv_sec - modified.tv_sec) * 1'000'000'000 + (now.tv_nsec - modified.tv_nsec);
    return age > settle_nanoseconds;
}

using Name = HostFolderIndex::Name;

std::array<char, 11> field_key(std::string_view field) {
    std::array<char, 11> key{};
    std::copy_n(field.begin(), std::min(field.size(), key.size()), key.begin());
    return key;
}

std::vector<Name> read_names(int directory_fd) {
    std::vector<Name> names;
    for_each_host_name(directory_fd, [&](std::string_view name) {
        if (const auto field = dos_name_field(name)) names.push_back({field_key(*field), std::string(name)});
    });
    // Of two host names with one DOS name, the first in byte order stands for it.
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
        return a.field != b.field ? a.field < b.field : a.host_name < b.host_name;
    });
    names.erase(std::unique(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.field == b.field; }),
                names.end());
    return names;
}

// The host names field `field` stands for: the letters of its DOS name in
// either case, and without an extension also with a dot behind; the first
// in byte order among those that exist, empty when none does; nothing when
// there are more than `most` to ask for.
std::optional<std::string> probe_names(int directory_fd, const std::string& field, std::size_t most) {
    const std::string canonical = dos_name_from_field(field);
    std::vector<std::size_t> letters;
    for (std::size_t k = 0; k < canonical.size(); ++k)
        if (canonical[k] >= 'A' && canonical[k] <= 'Z') letters.push_back(k);
    const bool with_dot = canonical.find('.') == std::string::npos;
    const std::size_t variants = (std::size_t(1) << letters.size()) * (with_dot ? 2 : 1);
    if (variants > most) return std::nullopt;
    std::string first;
    for (std::size_t mask = 0; mask < variants; ++mask) {
        std::string name = canonical;
        for (std::size_t bit = 0; bit < letters.size(); ++bit)
            if (mask >> bit & 1) name[letters[bit]] = char(name[letters[bit]] - 'A' + 'a');
        if (mask >> letters.size() & 1) name += '.';
        struct stat status {};
        if ((first.empty() || name < first) && fstatat(directory_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            first = name;
    }
    return first;
}
}  // namespace

void for_each_host_name(int directory_fd, const std::function<void(std::string_view name)>& each) {
    const int listing_fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing_fd < 0) return;
    DIR* listing = fdopendir(listing_fd);
    if (!listing) {
        close(listing_fd);
        return;
    }
    while (const dirent* e = readdir(listing)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") each(name);
    }
    closedir(listing);
}

const HostFolderIndex::Folder& HostFolderIndex::fresh_folder(int directory_fd, const struct stat& status) {
    const FolderId id{status.st_dev, status.st_ino};
    auto known = folders_.find(id);
    if (known != folders_.end() && known->second.trusted && same_time(known->second.modified, status.st_mtim))
        return known->second;
    if (known == folders_.end() && folders_.size() >= folders_kept) folders_.clear();
    Folder& folder = folders_[id];
    folder.modified = status.st_mtim;
    folder.trusted = settled(status.st_mtim);
    folder.names = read_names(directory_fd);
    return folder;
}

std::string HostFolderIndex::host_name(int directory_fd, const std::string& field) {
    struct stat status {};
    if (fstat(directory_fd, &status) != 0) return {};
    const auto known = folders_.find({status.st_dev, status.st_ino});
    const bool fresh = known != folders_.end() && known->second.trusted &&
                       same_time(known->second.modified, status.st_mtim);
    if (!fresh && std::uint64_t(status.st_size) > read_whole_at_most)
        if (auto probed = probe_names(directory_fd, field, probes_at_most)) return *probed;
    const std::vector<Name>& names = fresh_folder(directory_fd, status).names;
    const auto key = field_key(field);
    const auto found =
        std::lower_bound(names.begin(), names.end(), key, [](const Name& name, const auto& k) { return name.field < k; });
    return found != names.end() && found->field == key ? found->host_name : std::string();
}

void HostFolderIndex::forget(int directory_fd) {
    struct stat status {};
    if (fstat(directory_fd, &status) == 0) folders_.erase({status.st_dev, status.st_ino});
}

}  // namespace platform
