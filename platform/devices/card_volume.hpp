#pragma once
// The FAT12 file system on a memory card: the root directory at its fixed
// place, subdirectories and files on cluster chains.  A damaged card (a
// chain that loops or leaves the card) reads short and is never written
// beyond its end.  Every change goes through MemoryCard::write.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/devices/memory_card.hpp"
#include "platform/dos/directory_entry.hpp"

namespace platform {

class CardVolume {
public:
    using EntryOffset = std::uint32_t;  // a 32-byte directory entry, from the card's first byte
    static constexpr std::uint16_t root_directory = 0;  // the first cluster that names the root

    explicit CardVolume(MemoryCard& card) : card_(card) {}

    // The entries in use (neither deleted nor behind the end mark), in directory order.
    std::vector<EntryOffset> entries(std::uint16_t directory) const;
    std::optional<EntryOffset> find(std::uint16_t directory, std::string_view name_field) const;
    DirectoryEntry entry(EntryOffset at) const;
    std::uint16_t first_cluster(EntryOffset at) const;

    // A new empty entry; nothing when the directory is full and cannot grow.
    std::optional<EntryOffset> add_entry(std::uint16_t directory, std::string_view name_field,
                                         std::uint8_t attributes, DosStamp stamp);
    // A new subdirectory with its "." and ".." entries; nothing when there is no room.
    std::optional<EntryOffset> make_directory(std::uint16_t parent, std::string_view name_field, DosStamp stamp);
    bool directory_empty(std::uint16_t directory) const;
    // Frees the entry's clusters and marks it deleted.
    void remove(EntryOffset at);
    // The entry of `from` under a new name in `to` (its clusters stay); nothing when `to` is full.
    std::optional<EntryOffset> move(EntryOffset at, std::uint16_t from, std::uint16_t to, std::string_view name_field);
    void set_stamp(EntryOffset at, DosStamp stamp);

    // The data clusters the FAT and the card's bytes both have room for.
    std::uint32_t cluster_count() const;

    std::size_t read(EntryOffset at, std::uint32_t position, std::span<std::uint8_t> out) const;
    // Writes at `position`, growing the file (a gap reads as zeros); the bytes that fitted.
    std::size_t write(EntryOffset at, std::uint32_t position, std::span<const std::uint8_t> data);
    // Cuts or grows the file to `size`; false, and nothing changes, when the card has no room.
    bool resize(EntryOffset at, std::uint32_t size);

    // A file in the root on consecutive clusters (the loader stub reads KTRUN.RUN that way).
    bool add_contiguous_file(std::string_view name_field, std::span<const std::uint8_t> data);

private:
    static constexpr std::uint16_t end_of_chain = 0x0FFF;

    bool data_cluster(std::uint32_t cluster) const { return cluster >= 2 && cluster < cluster_count() + 2; }
    std::uint32_t cluster_offset(std::uint32_t cluster) const;
    std::uint16_t fat_entry(std::uint32_t cluster) const;
    void set_fat_entry(std::uint32_t cluster, std::uint16_t value);
    std::vector<std::uint16_t> chain(std::uint16_t first) const;
    // Up to `count` free clusters, first to last, none of them in `chain`: a
    // damaged FAT can show a chain's last cluster free.
    std::vector<std::uint16_t> free_clusters(const std::vector<std::uint16_t>& chain, std::size_t count) const;
    // Frees the chain from `first` on.
    void free_chain(std::uint16_t first);
    // Makes the chain of `at` hold `clusters` clusters (new ones zeroed); false when the card is full.
    bool set_chain_length(EntryOffset at, std::size_t clusters);
    std::vector<EntryOffset> slots(std::uint16_t directory) const;
    void set_size(EntryOffset at, std::uint32_t size);
    void write_entry(EntryOffset at, std::string_view name_field, std::uint8_t attributes, std::uint16_t first_cluster,
                     std::uint32_t size, DosStamp stamp);

    MemoryCard& card_;
};

}  // namespace platform
