#pragma once
// Finding the host name of a DOS name field in a host folder, in a time
// close to constant in the folder's size.  The 8.3 names of a folder are
// kept while its modification time says that nothing was added, removed or
// renamed in it: a lookup is then one search, however many files the folder
// holds.  A folder changed within the last moments is not trusted to that
// (its time may not have moved yet for a change that follows at once).
// Without such an index a large folder is not read whole for one lookup: the
// host names a DOS name can have (its letters in either case) are asked for
// one by one, when they are few enough.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Calls `each` with the name of every entry of the folder open as
// `directory_fd` but "." and ".." (a folder that cannot be read has none).
void for_each_host_name(int directory_fd, const std::function<void(std::string_view name)>& each);

class HostFolderIndex {
public:
    // The host name that stands for DOS name field `field` in the folder open
    // as `directory_fd` (of two host names with one DOS name, the first in
    // byte order); empty when there is none.
    std::string host_name(int directory_fd, const std::string& field);
    // The drive changed the folder itself: its names are read again.
    void forget(int directory_fd);

    struct Name {
        std::array<char, 11> field;
        std::string host_name;
    };

private:
    struct Folder {
        timespec modified{};
        bool trusted = false;
        std::vector<Name> names;  // sorted by field, one host name for each
    };
    using FolderId = std::pair<dev_t, ino_t>;
    static constexpr std::size_t folders_kept = 64;

    // The index of the folder, read again when it is not known, or not fresh.
    const Folder& fresh_folder(int directory_fd, const struct stat& status);

    std::map<FolderId, Folder> folders_;
};

}  // namespace platform
