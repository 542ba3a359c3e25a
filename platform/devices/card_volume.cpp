/*
 * Reads and edits a FAT12 volume in place in a MemoryCard's bytes. A directory entry is known by
 * its byte offset on the card, and the first cluster stored there leads through the FAT to the
 * data. slots() lists the places of a directory, entries() and find() narrow them to those in use,
 * and read(), write() and resize() follow the chain. Nothing is cached here: geometry, FAT and
 * entries are read from the card at each call, so a chain fetched before a change must be fetched
 * again after it.
 */
#include "platform/devices/card_volume.hpp"

#include <algorithm>
#include <array>

namespace platform {

namespace {
constexpr std::uint8_t deleted_mark = 0xE5;
// Read-only, hidden, system and volume label together: the mark of a VFAT long-name piece, which
// is no file of its own.
constexpr std::uint8_t long_name_attributes = 0x0F;
constexpr std::uint32_t entry_size = MemoryCard::directory_entry_size;
constexpr std::string_view dot_field = ".          ";
constexpr std::string_view dot_dot_field = "..         ";

// Little-endian, as FAT stores its numbers. The caller makes sure that at + 1 is still inside
// `bytes`.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | (bytes[at + 1] << 8));
}
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(read16(bytes, at) | (std::uint32_t(read16(bytes, at + 2)) << 16));
}
// A name whose first byte is E5h would read as a deleted entry: the
// directory holds 05h there instead, and gives E5h back when it is read.
constexpr std::uint8_t stored_deleted_mark = 0x05;
std::string stored_field(std::string_view field) {
    std::string stored(field);
    if (!stored.empty() && std::uint8_t(stored[0]) == deleted_mark) stored[0] = char(stored_deleted_mark);
    return stored;
}

// The span points into the caller's string, which must outlive its use; a temporary passed within
// one call expression lasts long enough.
std::span<const std::uint8_t> field_bytes(std::string_view field) {
    return {reinterpret_cast<const std::uint8_t*>(field.data()), field.size()};
}
// Rounds up: with clusters of 1024 bytes, 1024 bytes need one, 1025 need two and 0 need none. The
// sum is 64-bit, so sizes near 4 GB do not wrap.
std::size_t clusters_for(std::uint64_t bytes, std::uint32_t cluster_bytes) {
    return std::size_t((bytes + cluster_bytes - 1) / cluster_bytes);
}
}  // namespace

std::uint32_t CardVolume::cluster_count() const {
    const CardGeometry g = card_.geometry();
    const auto bytes = card_.bytes();
    if (bytes.size() <= g.data_offset || g.root_dir_offset <= card_.fat_offset()) return 0;
    // An entry takes 12 bits, so three bytes hold two. A FAT area of 512 bytes holds 341 entries;
    // the first two are reserved, which leaves 339 clusters.
    const std::uint32_t fat_capacity = (g.root_dir_offset - card_.fat_offset()) * 2 / 3;
    const auto on_card = std::uint32_t((bytes.size() - g.data_offset) / g.cluster_bytes);
    return std::min(on_card, fat_capacity > 2 ? fat_capacity - 2 : 0);
}

// Data clusters are numbered from 2: with 1024-byte clusters, cluster 5 starts 3072 bytes after
// data_offset. A number below 2 would wrap around, so callers pass only numbers that chain(),
// free_clusters() or a scan from 2 gave them.
std::uint32_t CardVolume::cluster_offset(std::uint32_t cluster) const {
    const CardGeometry g = card_.geometry();
    return g.data_offset + (cluster - 2) * g.cluster_bytes;
}

// Two neighbours share three bytes. Entries 4 and 5 lie in bytes 6 to 8 of the FAT: 4 is the low
// 12 bits of the pair at byte 6, and 5 the high 12 bits of the pair at byte 7.
std::uint16_t CardVolume::fat_entry(std::uint32_t cluster) const {
    const std::uint16_t pair = read16(card_.bytes(), card_.fat_offset() + cluster * 3 / 2);
    return cluster % 2 ? std::uint16_t(pair >> 4) : std::uint16_t(pair & 0x0FFF);
}

void CardVolume::set_fat_entry(std::uint32_t cluster, std::uint16_t value) {
    const std::uint32_t at = card_.fat_offset() + cluster * 3 / 2;
    std::uint16_t pair = read16(card_.bytes(), at);
    // Four bits of the pair belong to the neighbouring entry and must be put back unchanged.
    pair = cluster % 2 ? std::uint16_t((pair & 0x000F) | (value << 4))
                       : std::uint16_t((pair & 0xF000) | (value & 0x0FFF));
    card_.write16(at, pair);
}

// The walk ends at the first value that is no data cluster, or at one already visited. A start of
// 0, as an empty file has, gives an empty chain, and a loop cannot make the result longer than
// cluster_count().
std::vector<std::uint16_t> CardVolume::chain(std::uint16_t first) const {
    std::vector<std::uint16_t> clusters;
    std::vector<bool> seen(cluster_count() + 2, false);
    for (std::uint32_t c = first; data_cluster(c) && !seen[c]; c = fat_entry(c)) {
        seen[c] = true;
        clusters.push_back(std::uint16_t(c));
    }
    return clusters;
}

// The result may be shorter than `count` when the card is nearly full; callers compare its size
// before they rely on it.
std::vector<std::uint16_t> CardVolume::free_clusters(const std::vector<std::uint16_t>& chain, std::size_t count) const {
    std::vector<std::uint16_t> found;
    for (std::uint32_t c = 2; c < cluster_count() + 2 && found.size() < count; ++c)
        if (fat_entry(c) == 0 && std::find(chain.begin(), chain.end(), c) == chain.end()) found.push_back(std::uint16_t(c));
    return found;
}

void CardVolume::free_chain(std::uint16_t first) {
    // chain() has collected the whole list before the first entry is cleared; clearing while
    // walking would lose the link to the next cluster.
    for (const std::uint16_t c : chain(first)) set_fat_entry(c, 0);
}

bool CardVolume::set_chain_length(EntryOffset at, std::size_t clusters) {
    const std::vector<std::uint16_t> current = chain(first_cluster(at));
    if (clusters <= current.size()) {
        if (clusters == current.size()) return true;
        // Cutting five clusters to two frees the third to fifth, then makes the second the end.
        // With no cluster left, it is the entry's first-cluster field (1Ah) that is cleared
        // instead.
        free_chain(current[clusters]);
        if (clusters == 0)
            card_.write16(at + 0x1A, 0);
        else
            set_fat_entry(current[clusters - 1], end_of_chain);
        return true;
    }
    const std::vector<std::uint16_t> added = free_clusters(current, clusters - current.size());
    // Checked before the first write, so a refusal leaves FAT and entry as they were.
    if (current.size() + added.size() < clusters) return false;
    const std::uint32_t cluster_bytes = card_.geometry().cluster_bytes;
    std::optional<std::uint16_t> previous;
    if (!current.empty()) previous = current.back();
    for (const std::uint16_t c : added) {
        // Zeroed before it is linked, so old content does not show up in a grown file or
        // directory.
        card_.fill(cluster_offset(c), cluster_bytes, 0);
        // An empty file has no last cluster to link from: its first new cluster goes into the
        // directory entry.
        if (previous)
            set_fat_entry(*previous, c);
        else
            card_.write16(at + 0x1A, c);
        set_fat_entry(c, end_of_chain);
        previous = c;
    }
    return true;
}

// Gives every place of the directory, used or not. The root is a table of fixed size outside the
// data clusters, so it has no chain to follow; a subdirectory has cluster_bytes / 32 places in
// each cluster.
std::vector<CardVolume::EntryOffset> CardVolume::slots(std::uint16_t directory) const {
    std::vector<EntryOffset> found;
    const CardGeometry g = card_.geometry();
    const std::size_t card_size = card_.bytes().size();
    if (directory == root_directory) {
        for (std::uint32_t i = 0; i < g.root_entries; ++i) {
            const EntryOffset at = g.root_dir_offset + i * entry_size;
            // The geometry may promise more root entries than the card has bytes for.
            if (at + entry_size > card_size) break;
            found.push_back(at);
        }
        return found;
    }
    for (const std::uint16_t c : chain(directory))
        for (std::uint32_t i = 0; i < g.cluster_bytes / entry_size; ++i) found.push_back(cluster_offset(c) + i * entry_size);
    return found;
}

std::vector<CardVolume::EntryOffset> CardVolume::entries(std::uint16_t directory) const {
    std::vector<EntryOffset> found;
    const auto bytes = card_.bytes();
    for (const EntryOffset at : slots(directory)) {
        // A first byte of 00h means that neither this place nor any after it was ever used, while
        // a deleted entry may have live ones behind it.
        if (bytes[at] == 0x00) break;
        if (bytes[at] == deleted_mark || bytes[at + 11] == long_name_attributes) continue;
        found.push_back(at);
    }
    return found;
}

// `name_field` is the 11-byte, blank-padded form without a dot, compared byte for byte, so case
// must already match.
std::optional<CardVolume::EntryOffset> CardVolume::find(std::uint16_t directory, std::string_view name_field) const {
    const auto bytes = card_.bytes();
    for (const EntryOffset at : entries(directory)) {
        // A volume label is no file, even if it has the same 11 bytes as one.
        if (bytes[at + 11] & attribute::volume_label) continue;
        const std::string stored = stored_field(name_field);
        if (std::equal(stored.begin(), stored.end(), bytes.begin() + std::ptrdiff_t(at))) return at;
    }
    return std::nullopt;
}

DirectoryEntry CardVolume::entry(EntryOffset at) const {
    const auto bytes = card_.bytes();
    DirectoryEntry e;
    e.name_field.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + name_field_size));
    if (std::uint8_t(e.name_field[0]) == stored_deleted_mark) e.name_field[0] = char(deleted_mark);
    e.attributes = bytes[at + 11];
    e.stamp = {read16(bytes, at + 0x18), read16(bytes, at + 0x16)};
    e.size = read32(bytes, at + 0x1C);
    return e;
}

std::uint16_t CardVolume::first_cluster(EntryOffset at) const { return read16(card_.bytes(), at + 0x1A); }

void CardVolume::write_entry(EntryOffset at, std::string_view name_field, std::uint8_t attributes,
                             std::uint16_t first_cluster, std::uint32_t size, DosStamp stamp) {
    // Clearing all 32 bytes first leaves nothing of a deleted entry in the fields that are not set
    // below.
    card_.fill(at, entry_size, 0);
    card_.write(at, field_bytes(stored_field(name_field)));
    card_.fill(at + 11, 1, attributes);
    card_.write16(at + 0x16, stamp.time);
    card_.write16(at + 0x18, stamp.date);
    card_.write16(at + 0x1A, first_cluster);
    card_.write32(at + 0x1C, size);
}

void CardVolume::set_size(EntryOffset at, std::uint32_t size) { card_.write32(at + 0x1C, size); }

void CardVolume::set_stamp(EntryOffset at, DosStamp stamp) {
    card_.write16(at + 0x16, stamp.time);
    card_.write16(at + 0x18, stamp.date);
}

// Takes the first unused or deleted place. The name is not looked up here: a caller that must not
// make a duplicate calls find() first. The new entry has size 0 and no cluster.
std::optional<CardVolume::EntryOffset> CardVolume::add_entry(std::uint16_t directory, std::string_view name_field,
                                                             std::uint8_t attributes, DosStamp stamp) {
    const auto bytes = card_.bytes();
    for (const EntryOffset at : slots(directory)) {
        if (bytes[at] != 0x00 && bytes[at] != deleted_mark) continue;
        write_entry(at, name_field, attributes, 0, 0, stamp);
        return at;
    }
    if (directory == root_directory) return std::nullopt;
    // A full subdirectory grows by one cluster, whose first slot takes the entry.
    const std::vector<std::uint16_t> clusters = chain(directory);
    const std::vector<std::uint16_t> added = free_clusters(clusters, 1);
    if (added.empty() || clusters.empty()) return std::nullopt;
    // The zeros behind the new entry also serve as the directory's end mark.
    card_.fill(cluster_offset(added[0]), card_.geometry().cluster_bytes, 0);
    set_fat_entry(clusters.back(), added[0]);
    set_fat_entry(added[0], end_of_chain);
    const EntryOffset at = cluster_offset(added[0]);
    write_entry(at, name_field, attributes, 0, 0, stamp);
    return at;
}

std::optional<CardVolume::EntryOffset> CardVolume::make_directory(std::uint16_t parent, std::string_view name_field,
                                                                  DosStamp stamp) {
    const auto at = add_entry(parent, name_field, attribute::directory, stamp);
    if (!at) return std::nullopt;
    if (!set_chain_length(*at, 1)) {
        // The entry was already made, so it is taken back when no cluster is left for its content.
        card_.fill(*at, 1, deleted_mark);
        return std::nullopt;
    }
    const std::uint16_t own = first_cluster(*at);
    write_entry(cluster_offset(own), dot_field, attribute::directory, own, 0, stamp);
    // The parent is stored as its first cluster, which is 0 when the parent is the root.
    write_entry(cluster_offset(own) + entry_size, dot_dot_field, attribute::directory, parent, 0, stamp);
    return at;
}

// Looks only at entries in use, so a directory whose files were all deleted counts as empty.
bool CardVolume::directory_empty(std::uint16_t directory) const {
    for (const EntryOffset at : entries(directory)) {
        const std::string name = entry(at).name_field;
        if (name != dot_field && name != dot_dot_field) return false;
    }
    return true;
}

// Only the entry's own chain is freed. For a directory the caller checks directory_empty() first,
// or the clusters of the files in it would stay taken with no entry leading to them.
void CardVolume::remove(EntryOffset at) {
    free_chain(first_cluster(at));
    card_.fill(at, 1, deleted_mark);
}

std::optional<CardVolume::EntryOffset> CardVolume::move(EntryOffset at, std::uint16_t from, std::uint16_t to,
                                                        std::string_view name_field) {
    const std::string stored = stored_field(name_field);
    if (from == to) {
        // Within one directory only the name changes, so the entry keeps its place and offset.
        card_.write(at, field_bytes(stored));
        return at;
    }
    const DirectoryEntry old = entry(at);
    // The new place is secured before the old entry is touched, so a full target leaves the file
    // where it was.
    const auto moved = add_entry(to, name_field, old.attributes, old.stamp);
    if (!moved) return std::nullopt;
    std::array<std::uint8_t, entry_size> copy{};
    // The raw 32 bytes are copied so that first cluster, size and the fields DirectoryEntry does
    // not carry move along; only the name is replaced.
    std::copy_n(card_.bytes().begin() + std::ptrdiff_t(at), entry_size, copy.begin());
    std::copy(stored.begin(), stored.end(), copy.begin());
    card_.write(*moved, copy);
    // Only marked, not freed through remove(): the clusters now belong to the moved entry.
    card_.fill(at, 1, deleted_mark);
    if (old.attributes & attribute::directory) {
        // A moved directory's ".." still names the old parent and has to be pointed at the new
        // one.
        if (const auto parent_link = find(first_cluster(*moved), dot_dot_field)) card_.write16(*parent_link + 0x1A, to);
    }
    return moved;
}

// Copies piece by piece, each up to a cluster's end. With 1024-byte clusters, 100 bytes from
// position 1000 come as 24 from the first cluster and 76 from the second. Reading at or past the
// file's size gives 0.
std::size_t CardVolume::read(EntryOffset at, std::uint32_t position, std::span<std::uint8_t> out) const {
    const std::uint32_t size = entry(at).size;
    if (position >= size || out.empty()) return 0;
    const std::uint32_t cluster_bytes = card_.geometry().cluster_bytes;
    const std::vector<std::uint16_t> clusters = chain(first_cluster(at));
    const std::size_t wanted = std::min<std::size_t>(out.size(), size - position);
    std::size_t done = 0;
    while (done < wanted) {
        const std::uint64_t offset = std::uint64_t(position) + done;
        const std::size_t index = std::size_t(offset / cluster_bytes);
        if (index >= clusters.size()) break;  // a damaged chain reads short
        const std::uint32_t within = std::uint32_t(offset % cluster_bytes);
        const std::size_t take = std::min<std::size_t>(wanted - done, cluster_bytes - within);
        const auto from = card_.bytes().begin() + std::ptrdiff_t(cluster_offset(clusters[index]) + within);
        std::copy_n(from, take, out.begin() + std::ptrdiff_t(done));
        done += take;
    }
    return done;
}

std::size_t CardVolume::write(EntryOffset at, std::uint32_t position, std::span<const std::uint8_t> data) {
    // Writing nothing does not move the file's end, even at a position beyond it; resize() does
    // that.
    if (data.empty()) return 0;
    const std::uint32_t cluster_bytes = card_.geometry().cluster_bytes;
    const std::uint32_t size = entry(at).size;
    // A directory entry holds the size in 32 bits, so the file cannot end beyond FFFFFFFFh.
    const std::uint64_t wanted_end = std::min<std::uint64_t>(std::uint64_t(position) + data.size(), 0xFFFFFFFFu);
    const std::vector<std::uint16_t> own = chain(first_cluster(at));
    const std::size_t have = own.size();
    // A full card takes what fits into the clusters it can still give.
    const std::uint64_t room_end = std::uint64_t(have + free_clusters(own, cluster_count()).size()) * cluster_bytes;
    // With 1024-byte clusters, one owned and two free, 2000 bytes at position 2000 would end at
    // 4000, but room ends at 3072: 1072 bytes are written. If not even the first byte fits,
    // nothing changes, the gap included.
    const std::uint64_t end = std::min(wanted_end, room_end);
    if (end <= position) return 0;
    // Cannot run out of room, since `end` was held to what is free. The max keeps a write inside
    // the file from cutting its chain.
    set_chain_length(at, std::max(have, clusters_for(end, cluster_bytes)));
    const std::vector<std::uint16_t> clusters = chain(first_cluster(at));
    // Puts `length` bytes at `offset` of the file: from `bytes`, or zeros when it is null.
    const auto put = [&](std::uint64_t offset, std::size_t length, const std::uint8_t* bytes) {
        for (std::size_t done = 0; done < length;) {
            const std::size_t index = std::size_t((offset + done) / cluster_bytes);
            const std::uint32_t within = std::uint32_t((offset + done) % cluster_bytes);
            const std::size_t take = std::min<std::size_t>(length - done, cluster_bytes - within);
            const std::uint32_t target = cluster_offset(clusters[index]) + within;
            if (bytes)
                card_.write(target, std::span(bytes + done, take));
            else
                card_.fill(target, take, 0);
            done += take;
        }
    };
    // The rest of the old last cluster may hold stale bytes, so the gap is zeroed explicitly.
    if (position > size) put(size, position - size, nullptr);
    const std::size_t written = std::size_t(end - position);
    put(position, written, data.data());
    // Overwriting the middle of a file leaves its size alone.
    set_size(at, std::max<std::uint32_t>(size, std::uint32_t(end)));
    return written;
}

bool CardVolume::resize(EntryOffset at, std::uint32_t size) {
    const std::uint32_t cluster_bytes = card_.geometry().cluster_bytes;
    const std::uint32_t old_size = entry(at).size;
    // Comes first because it alone can fail; data and size are touched only once the clusters are
    // there.
    if (!set_chain_length(at, clusters_for(size, cluster_bytes))) return false;
    if (size > old_size) {
        // The tail of the old last cluster may hold bytes of an earlier, longer file.
        const std::vector<std::uint16_t> clusters = chain(first_cluster(at));
        // Growing from 100 to 3000 bytes with 1024-byte clusters clears 924, 1024 and 952 bytes.
        for (std::uint64_t offset = old_size; offset < size;) {
            const std::uint32_t within = std::uint32_t(offset % cluster_bytes);
            const std::size_t take = std::min<std::uint64_t>(size - offset, cluster_bytes - within);
            card_.fill(cluster_offset(clusters[std::size_t(offset / cluster_bytes)]) + within, take, 0);
            offset += take;
        }
    }
    set_size(at, size);
    return true;
}

// Finds both a free root place and a long enough run before it writes anything, so false leaves
// the card unchanged. An existing name is refused, not replaced, and an empty file gets first
// cluster 0.
bool CardVolume::add_contiguous_file(std::string_view name_field, std::span<const std::uint8_t> data) {
    if (find(root_directory, name_field)) return false;
    const auto bytes = card_.bytes();
    std::optional<EntryOffset> slot;
    for (const EntryOffset at : slots(root_directory))
        if (!slot && (bytes[at] == 0x00 || bytes[at] == deleted_mark)) slot = at;
    if (!slot) return false;
    const std::uint32_t cluster_bytes = card_.geometry().cluster_bytes;
    const auto needed = std::uint32_t(clusters_for(data.size(), cluster_bytes));
    std::uint32_t first = 0;
    if (needed > 0) {
        std::uint32_t run = 0;
        for (std::uint32_t c = 2; c < cluster_count() + 2 && first == 0; ++c) {
            // A used cluster starts the count again. For three clusters with 2 and 3 free, 4 used
            // and 5 to 7 free, the run reaches 3 at cluster 7, and the file starts at 7 + 1 - 3 =
            // 5.
            run = fat_entry(c) == 0 ? run + 1 : 0;
            if (run == needed) first = c + 1 - needed;
        }
        if (first == 0) return false;
        for (std::uint32_t k = 0; k < needed; ++k)
            set_fat_entry(first + k, k + 1 == needed ? end_of_chain : std::uint16_t(first + k + 1));
        card_.write(cluster_offset(first), data);
    }
    write_entry(*slot, name_field, attribute::archive, std::uint16_t(first), std::uint32_t(data.size()), {});
    return true;
}

}  // namespace platform
