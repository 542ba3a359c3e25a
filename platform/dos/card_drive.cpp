/*
 * Carries out DOS file and directory requests on the memory card in the slot. Each request first
 * checks that a card is present, lays a CardVolume over it and resolves the path one component at
 * a time from the root. The checks on what was found come before any change to the card, so a
 * request refused by them leaves it as it was. Results are DOS error codes, with 0 for success.
 * Opening or creating a file hands back a CardOpenFile, which works on the card by itself from
 * then on.
 */
#include "platform/dos/card_drive.hpp"

#include <memory>
#include <optional>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/card_volume.hpp"
#include "platform/dos/dos_error.hpp"

namespace platform {

namespace {
using EntryOffset = CardVolume::EntryOffset;

// Where a path's last component is: the directory that holds it and its entry, if there is one.
struct Located {
    std::uint16_t error = 0;
    std::uint16_t directory = CardVolume::root_directory;
    std::optional<EntryOffset> entry;
};

// Walks down from the root, looking up each component in the cluster of the one before. An empty
// path runs no step and answers the root itself. A component that is missing, or is a file, ends
// the walk with path_not_found.
Drive::Outcome<std::uint16_t> directory_cluster(const CardVolume& volume, const Drive::Path& path) {
    std::uint16_t cluster = CardVolume::root_directory;
    for (const std::string& field : path) {
        const auto at = volume.find(cluster, field);
        if (!at || !(volume.entry(*at).attributes & attribute::directory)) return {dos_error::path_not_found, 0};
        cluster = volume.first_cluster(*at);
    }
    return {0, cluster};
}

// Resolves all but the last component as directories, then looks the last one up. If it is
// missing, that is no error: `entry` stays empty and `directory` still says where it would go,
// which create, make_directory and rename need.
Located locate(const CardVolume& volume, const Drive::Path& path) {
    // The root has no entry of its own to name. This check also has to come before end() - 1 and
    // back(), which need at least one component.
    if (path.empty()) return {dos_error::access_denied, 0, std::nullopt};
    const auto directory = directory_cluster(volume, Drive::Path(path.begin(), path.end() - 1));
    if (directory.error) return {directory.error, 0, std::nullopt};
    return {0, directory.value, volume.find(directory.value, path.back())};
}

bool is_directory(const CardVolume& volume, EntryOffset at) {
    return volume.entry(at).attributes & attribute::directory;
}
bool is_read_only(const CardVolume& volume, EntryOffset at) {
    return volume.entry(at).attributes & attribute::read_only;
}

// An open file is just a share in the card and the place of its directory entry. Every call builds
// a new CardVolume, so size and contents come from the card each time and not from a copy kept
// here.
class CardOpenFile : public OpenFile {
public:
    CardOpenFile(std::shared_ptr<MemoryCard> card, EntryOffset at) : card_(std::move(card)), at_(at) {}

    std::uint32_t size() const override { return CardVolume(*card_).entry(at_).size; }
    std::size_t read(std::uint32_t position, std::span<std::uint8_t> out) override {
        return CardVolume(*card_).read(at_, position, out);
    }
    std::size_t write(std::uint32_t position, std::span<const std::uint8_t> data) override {
        return CardVolume(*card_).write(at_, position, data);
    }
    bool resize(std::uint32_t size) override { return CardVolume(*card_).resize(at_, size); }
    void stamp(DosStamp stamp) override { CardVolume(*card_).set_stamp(at_, stamp); }
    void commit() override { card_->sync(); }

private:
    std::shared_ptr<MemoryCard> card_;
    EntryOffset at_;
};
}  // namespace

Drive::Outcome<std::unique_ptr<OpenFile>> CardDrive::open(const Path& file, bool writing) {
    const auto& card = slot_.shared_card();
    if (!card) return {dos_error::path_not_found, {}};
    CardVolume volume(*card);
    const Located found = locate(volume, file);
    if (found.error) return {found.error, {}};
    if (!found.entry) return {dos_error::file_not_found, {}};
    // A read-only file can still be opened for reading; a directory cannot be opened either way.
    if (is_directory(volume, *found.entry) || (writing && is_read_only(volume, *found.entry)))
        return {dos_error::access_denied, {}};
    // The constructor takes the shared pointer by value, so the open file gets its own share of
    // the card and does not depend on the slot.
    return {0, std::make_unique<CardOpenFile>(card, *found.entry)};
}

Drive::Outcome<std::unique_ptr<OpenFile>> CardDrive::create(const Path& file, std::uint8_t attributes,
                                                            DosStamp stamp) {
    const auto& card = slot_.shared_card();
    if (!card) return {dos_error::path_not_found, {}};
    CardVolume volume(*card);
    const Located found = locate(volume, file);
    if (found.error) return {found.error, {}};
    std::optional<EntryOffset> at = found.entry;
    // An existing file is emptied and stamped but keeps its entry and attributes; the `attributes`
    // argument counts for a new file alone. So does the read-only refusal count for an old one
    // alone: a file newly created as read-only is still handed back open.
    if (at) {
        if (is_directory(volume, *at) || is_read_only(volume, *at)) return {dos_error::access_denied, {}};
        volume.resize(*at, 0);
        volume.set_stamp(*at, stamp);
    } else {
        // The directory and volume label bits are dropped, so this path cannot make a directory.
        // With attributes 13h, 13h & 07h keeps 03h, and the archive bit makes it 23h.
        const std::uint8_t kept = attributes & (attribute::read_only | attribute::hidden | attribute::system);
        at = volume.add_entry(found.directory, file.back(), std::uint8_t(kept | attribute::archive), stamp);
        if (!at) return {dos_error::access_denied, {}};  // the directory is full
    }
    return {0, std::make_unique<CardOpenFile>(card, *at)};
}

std::uint16_t CardDrive::remove(const Path& file) {
    if (!slot_.card()) return dos_error::path_not_found;
    CardVolume volume(*slot_.card());
    const Located found = locate(volume, file);
    if (found.error) return found.error;
    if (!found.entry) return dos_error::file_not_found;
    if (is_directory(volume, *found.entry) || is_read_only(volume, *found.entry)) return dos_error::access_denied;
    volume.remove(*found.entry);
    return 0;
}

std::uint16_t CardDrive::rename(const Path& from, const Path& to) {
    if (!slot_.card()) return dos_error::path_not_found;
    CardVolume volume(*slot_.card());
    const Located source = locate(volume, from);
    if (source.error) return source.error;
    if (!source.entry) return dos_error::file_not_found;
    const Located target = locate(volume, to);
    if (target.error) return target.error;
    // Rename never replaces: any entry already under the new name refuses it, be it a file or a
    // directory.
    if (target.entry) return dos_error::access_denied;
    // A directory may change its name but not its parent, which also keeps it from being moved
    // beneath itself. Files may move to another directory.
    if (is_directory(volume, *source.entry) && source.directory != target.directory) return dos_error::access_denied;
    return volume.move(*source.entry, source.directory, target.directory, to.back()) ? 0 : dos_error::access_denied;
}

std::uint16_t CardDrive::make_directory(const Path& directory, DosStamp stamp) {
    if (!slot_.card()) return dos_error::path_not_found;
    CardVolume volume(*slot_.card());
    const Located found = locate(volume, directory);
    if (found.error) return found.error;
    if (found.entry) return dos_error::access_denied;
    return volume.make_directory(found.directory, directory.back(), stamp) ? 0 : dos_error::access_denied;
}

std::uint16_t CardDrive::remove_directory(const Path& directory) {
    if (!slot_.card()) return dos_error::path_not_found;
    CardVolume volume(*slot_.card());
    const Located found = locate(volume, directory);
    if (found.error) return found.error;
    // A file under this name gets the same answer as no entry at all.
    if (!found.entry || !is_directory(volume, *found.entry)) return dos_error::path_not_found;
    // Removing a directory that still has entries would leave them without a path, so it must be
    // empty first.
    if (!volume.directory_empty(volume.first_cluster(*found.entry))) return dos_error::access_denied;
    volume.remove(*found.entry);
    return 0;
}

// Walks the whole path as directories, so the empty path, the root, passes whenever a card is
// present.
std::uint16_t CardDrive::check_directory(const Path& directory) {
    if (!slot_.card()) return dos_error::path_not_found;
    return directory_cluster(CardVolume(*slot_.card()), directory).error;
}

Drive::Outcome<std::vector<DirectoryEntry>> CardDrive::list(const Path& directory) {
    if (!slot_.card()) return {dos_error::path_not_found, {}};
    const CardVolume volume(*slot_.card());
    const auto cluster = directory_cluster(volume, directory);
    if (cluster.error) return {cluster.error, {}};
    std::vector<DirectoryEntry> found;
    for (const EntryOffset at : volume.entries(cluster.value)) found.push_back(volume.entry(at));
    return {0, std::move(found)};
}

}  // namespace platform
