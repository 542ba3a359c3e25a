/*
 * Holds a FAT12 card as one byte vector and tracks what changes in it. Writes and fills alter the
 * vector first and then call mark_changed, which sends the affected sectors to the image file, if
 * there is one, and widens the range that take_changed_range hands out. File operations turn the
 * DOS name into a directory field and leave clusters and directory entries to CardVolume, which
 * works on this same card.
 */
#include "platform/devices/memory_card.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/devices/card_folder.hpp"
#include "platform/devices/card_volume.hpp"

namespace platform {

namespace {
constexpr std::uint32_t smallest_fat_offset = 0x80;  // FAT directly behind a boot record of one small sector

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | (bytes[at + 1] << 8));
}
}  // namespace

// In each layout the data area starts right behind the root directory: with 512-byte sectors, 400h
// plus 128 entries of 32 bytes is 1400h. Changing one of these figures means changing the others.
CardGeometry card_geometry(std::uint16_t bytes_per_sector) {
    // Offsets are the window segments C020h/C030h/C040h, C060h/C0B0h/C140h less C000h, in bytes.
    if (bytes_per_sector < 256) return {bytes_per_sector, 0x200, 8 * 16, 0x600, 32};
    if (bytes_per_sector == 256) return {bytes_per_sector, 0x300, 0x10 * 16, 0xB00, 64};
    return {bytes_per_sector, 0x400, 0x20 * 16, 0x1400, 128};
}

MemoryCard MemoryCard::formatted(std::uint16_t bytes_per_sector, std::uint32_t size_bytes) {
    const CardGeometry g = card_geometry(bytes_per_sector);
    const std::uint32_t fat_start = std::max<std::uint32_t>(smallest_fat_offset, bytes_per_sector);
    const std::uint32_t fat_bytes = g.root_dir_offset - fat_start;
    // A FAT12 entry takes one and a half bytes, and entries 0 and 1 stand for no cluster. With
    // 512-byte sectors the FAT has 512 bytes, so 341 entries and at most 339 clusters. A
    // 65536-byte card gets (65536 - 5120) / 512 = 118; a size at or below the data offset gets
    // none.
    const std::uint32_t max_clusters = fat_bytes * 2 / 3 - 2;
    const std::uint32_t clusters =
        std::min(max_clusters, size_bytes > g.data_offset ? (size_bytes - g.data_offset) / g.cluster_bytes : 0);
    MemoryCard card(std::vector<std::uint8_t>(g.data_offset + clusters * g.cluster_bytes, 0));
    const std::uint8_t jump[] = {0xEB, 0x3C, 0x90, 'K', 'T', 'C', 'A', 'R', 'D', ' ', ' '};
    card.write(0, jump);
    card.write16(0x0B, bytes_per_sector);
    card.fill(0x0D, 1, std::uint8_t(g.cluster_bytes / bytes_per_sector));
    card.write16(0x0E, 1);  // reserved sectors: the boot record
    card.fill(0x10, 1, 1);  // one FAT
    card.write16(0x11, g.root_entries);
    card.write16(0x13, std::uint16_t(card.bytes_.size() / bytes_per_sector));
    card.fill(0x15, 1, 0xF8);
    // The FAT fills the gap between boot record and root directory: 1 sector of 512 bytes, 2 of
    // 256 or 3 of 128.
    card.write16(0x16, std::uint16_t((g.root_dir_offset - bytes_per_sector) / bytes_per_sector));
    // These three bytes pack the reserved entries 0 and 1, FF8h and FFFh.
    const std::uint8_t fat_head[] = {0xF8, 0xFF, 0xFF};
    card.write(fat_start, fat_head);
    // Drops the range left by formatting, so a new card starts with nothing marked as changed.
    card.take_changed_range();
    return card;
}

std::shared_ptr<MemoryCard> MemoryCard::open(const std::filesystem::path& path, CardImage::Access access,
                                             const CardWarning& warn) {
    if (std::filesystem::is_directory(path)) {
        auto card = card_from_folder(path, warn);
        card->set_write_protected(access == CardImage::Access::read_only);
        return card;
    }
    auto image = std::make_unique<CardImage>(path, access);
    std::shared_ptr<MemoryCard> card(new MemoryCard(image->read_all()));
    card->write_protected_ = !image->writable();
    card->image_ = std::move(image);
    return card;
}

std::uint16_t MemoryCard::bytes_per_sector() const { return read16(bytes_, 0x0B); }

std::uint32_t MemoryCard::fat_offset() const {
    return std::max<std::uint32_t>(smallest_fat_offset, bytes_per_sector());
}

void MemoryCard::save_new(const std::filesystem::path& path) const {
    // O_EXCL makes the open fail if the path already exists, which is what keeps an existing file
    // untouched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create the card image " + path.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    // A write may take only part of the data, so the loop goes on from where the last one stopped.
    while (done < bytes_.size()) {
        const ssize_t put = ::write(fd, bytes_.data() + done, bytes_.size() - done);
        if (put <= 0) break;
        done += std::size_t(put);
    }
    const bool complete = done == bytes_.size() && fdatasync(fd) == 0;
    ::close(fd);
    if (!complete) throw std::runtime_error("cannot write the card image " + path.string());
}

bool MemoryCard::add_file_for_this_run(std::string_view dos_name, std::span<const std::uint8_t> data) {
    image_writes_ = ImageWrites::held;
    const bool added = add_file(dos_name, data);
    // Equal bounds mean nothing was held back, as when the card has no image or the file was
    // refused before any write; then there is nothing to wait for.
    image_writes_ = held_first_ == held_end_ ? ImageWrites::through : ImageWrites::at_next_change;
    return added;
}

void MemoryCard::sync() {
    if (image_) image_->sync();
}

std::string MemoryCard::image_failure() const { return image_ ? image_->failure() : std::string(); }

// Expects bytes_ to hold the new data already, since it copies from there. Held changes merge into
// one range: with [1024, 1536) held, a program's change of [5120, 5130) widens it to [1024, 5130),
// and with 512-byte sectors bytes 1024 to 5631 are written. The bytes between go along with their
// present contents.
void MemoryCard::store(std::uint32_t first, std::uint32_t end) {
    if (!image_) return;
    if (image_writes_ != ImageWrites::through) {
        held_first_ = held_first_ == held_end_ ? first : std::min(held_first_, first);
        held_end_ = std::max(held_end_, end);
        if (image_writes_ == ImageWrites::held) return;
        image_writes_ = ImageWrites::through;
        first = held_first_;
        end = held_end_;
    }
    // Whole sectors, as a card takes them; an odd sector size in a damaged boot record is not trusted.
    const std::uint16_t sector = bytes_per_sector() >= 32 && bytes_per_sector() <= 4096 ? bytes_per_sector() : 512;
    const std::uint32_t from = first / sector * sector;
    // Rounding up is done in 64 bits so that it cannot overflow, and the result stops at the
    // card's end.
    const auto to = std::uint32_t(std::min<std::uint64_t>(bytes_.size(), (std::uint64_t(end) + sector - 1) / sector * sector));
    image_->write(from, std::span(bytes_).subspan(from, to - from));
}

// Keeps one range, not a list: changes at [0, 10) and [100, 110) are reported as [0, 110). Empty
// changes are dropped first, because equal bounds stand for "nothing changed".
void MemoryCard::mark_changed(std::uint32_t first, std::uint32_t end) {
    if (first >= end) return;
    store(first, end);
    if (changed_first_ == changed_end_) {
        changed_first_ = first;
        changed_end_ = end;
        return;
    }
    changed_first_ = std::min(changed_first_, first);
    changed_end_ = std::max(changed_end_, end);
}

void MemoryCard::write(std::uint32_t offset, std::span<const std::uint8_t> data) {
    // Comparing with the space left, not with offset plus size, avoids a sum that could wrap. The
    // check precedes the copy, so a refused write changes nothing.
    if (offset > bytes_.size() || data.size() > bytes_.size() - offset)
        throw std::out_of_range("write beyond the end of the card");
    std::copy(data.begin(), data.end(), bytes_.begin() + std::ptrdiff_t(offset));
    mark_changed(offset, std::uint32_t(offset + data.size()));
}

void MemoryCard::write16(std::uint32_t offset, std::uint16_t value) {
    const std::uint8_t bytes[] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    write(offset, bytes);
}

void MemoryCard::write32(std::uint32_t offset, std::uint32_t value) {
    write16(offset, std::uint16_t(value));
    write16(offset + 2, std::uint16_t(value >> 16));
}

void MemoryCard::fill(std::uint32_t offset, std::size_t count, std::uint8_t value) {
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        throw std::out_of_range("write beyond the end of the card");
    std::fill_n(bytes_.begin() + std::ptrdiff_t(offset), count, value);
    mark_changed(offset, std::uint32_t(offset + count));
}

std::pair<std::uint32_t, std::uint32_t> MemoryCard::take_changed_range() {
    const std::pair<std::uint32_t, std::uint32_t> range{changed_first_, changed_end_};
    changed_first_ = changed_end_ = 0;
    return range;
}

bool MemoryCard::add_file(std::string_view dos_name, std::span<const std::uint8_t> data) {
    const auto field = dos_name_field(dos_name);
    return field && CardVolume(*this).add_contiguous_file(*field, data);
}

std::optional<std::vector<std::uint8_t>> MemoryCard::read_file(std::string_view dos_name) {
    const auto field = dos_name_field(dos_name);
    if (!field) return std::nullopt;
    CardVolume volume(*this);
    const auto at = volume.find(CardVolume::root_directory, *field);
    if (!at || (volume.entry(*at).attributes & attribute::directory)) return std::nullopt;
    std::vector<std::uint8_t> data(volume.entry(*at).size);
    // Cuts the buffer to the count that read returns, which may be less than the size in the
    // directory entry.
    data.resize(volume.read(*at, 0, data));
    return data;
}

// Touches only the directory slot, not the FAT, and checks neither cluster nor size. With 512-byte
// sectors slot 3 lies at 400h + 3 * 32 = 460h.
void MemoryCard::write_directory_entry(std::size_t index, std::string_view name_field, std::uint16_t first_cluster,
                                       std::uint32_t size) {
    const CardGeometry g = geometry();
    if (index >= g.root_entries || name_field.size() != name_field_size)
        throw std::invalid_argument("bad card directory entry");
    const auto at = std::uint32_t(g.root_dir_offset + index * directory_entry_size);
    // Clearing comes first, so fields not set below read as zero.
    fill(at, directory_entry_size, 0);
    write(at, std::span(reinterpret_cast<const std::uint8_t*>(name_field.data()), name_field.size()));
    fill(at + 11, 1, attribute::archive);
    write16(at + 0x1A, first_cluster);
    write32(at + 0x1C, size);
}

}  // namespace platform
