/*
 * Builds an in-memory card from a host folder. A card is formatted first, then the folder tree is
 * walked depth first, each host directory becoming a card directory whose first cluster is the
 * target for its own entries. An entry whose name does not fit is reported through the warning
 * callback and left out, while one the card cannot take throws and ends the whole build.
 */
#include "platform/devices/card_folder.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/devices/card_volume.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos_name.hpp"

namespace platform {

namespace {
namespace fs = std::filesystem;
// These 131072 bytes are both the size the card is formatted to and the limit above which a file
// is refused, so the two move together.
constexpr std::uint32_t folder_card_size = 128 * 1024;

std::vector<std::uint8_t> file_bytes(const fs::path& file, const std::string& refused) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(refused + " (it cannot be read)");
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) throw std::runtime_error(refused + " (it cannot be read)");
    return data;
}

// Copies the files and folders of `folder` into card directory `directory`.
void copy_folder(MemoryCard& card, const fs::path& folder, std::uint16_t directory, const CardWarning& warn) {
    std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), fs::directory_iterator{});
    std::sort(entries.begin(), entries.end());  // the same card from the same folder, every time
    for (const fs::directory_entry& entry : entries) {
        // is_regular_file and is_directory follow links, so the link test must stand beside them:
        // a link to a parent folder would otherwise recurse without end.
        if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory())) continue;
        const std::string refused = "cannot put " + entry.path().string() + " on the card";
        CardVolume volume(card);
        const auto field = dos_name_field(entry.path().filename().string());
        // When two host names give the same field, the first in sort order keeps it; a folder
        // skipped here takes its whole subtree with it.
        if (!field || volume.find(directory, *field)) {
            if (warn) warn("left " + entry.path().string() + " off the card: DOS cannot hold its name");
            continue;
        }
        if (entry.is_directory()) {
            const auto made = volume.make_directory(directory, *field, {});
            if (!made) throw std::runtime_error(refused + " (the card is full)");
            copy_folder(card, entry.path(), volume.first_cluster(*made), warn);
            continue;
        }
        // A file larger than the whole card is refused unread: it could be larger than host memory.
        if (entry.file_size() > folder_card_size) throw std::runtime_error(refused + " (name or size)");
        const std::vector<std::uint8_t> data = file_bytes(entry.path(), refused);
        // Root files lie on consecutive clusters, as the loader stub reads KTRUN.RUN.
        if (directory == CardVolume::root_directory) {
            if (!volume.add_contiguous_file(*field, data)) throw std::runtime_error(refused + " (name or size)");
            continue;
        }
        // The entry starts empty and is filled from offset 0; a count short of the data's size is
        // treated as failure.
        const auto at = volume.add_entry(directory, *field, attribute::archive, {});
        if (!at || volume.write(*at, 0, data) != data.size()) throw std::runtime_error(refused + " (name or size)");
    }
}
}  // namespace

// The caller gets a complete card or an exception, never a half-filled card; `warn` may be empty.
std::shared_ptr<MemoryCard> card_from_folder(const fs::path& folder, const CardWarning& warn) {
    auto card = std::make_shared<MemoryCard>(MemoryCard::formatted(512, folder_card_size));
    copy_folder(*card, folder, CardVolume::root_directory, warn);
    return card;
}

}  // namespace platform
