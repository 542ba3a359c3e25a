#pragma once
// A memory card: a small FAT12 volume whose bytes the palmtop can map into
// its window at C000h.  The card's layout depends only on its sector size,
// which is what the loader stub relies on (root directory, cluster size and
// first data cluster at fixed places of the window).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CardGeometry {
    std::uint16_t bytes_per_sector = 512;
    std::uint32_t root_dir_offset = 0;   // from the card's first byte
    std::uint32_t cluster_bytes = 0;
    std::uint32_t data_offset = 0;       // cluster 2
    std::uint16_t root_entries = 0;
};

// The three layouts, chosen by bytes per sector: below 256, 256, above 256.
CardGeometry card_geometry(std::uint16_t bytes_per_sector);

// "KTRUN.RUN" -> "KTRUN   RUN"; nothing for a name that is not 8.3.
std::optional<std::string> dos_name_field(std::string_view dos_name);

class MemoryCard {
public:
    static constexpr std::size_t directory_entry_size = 32;

    // An empty formatted card of `size_bytes` with the layout of `bytes_per_sector`.
    static MemoryCard formatted(std::uint16_t bytes_per_sector, std::uint32_t size_bytes);
    // An image file, or a host folder whose files are copied onto a fresh card.
    static std::shared_ptr<MemoryCard> open(const std::filesystem::path& path);

    std::uint16_t bytes_per_sector() const;
    CardGeometry geometry() const { return card_geometry(bytes_per_sector()); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // Stores a file in the root directory on consecutive clusters; false when
    // the name is not 8.3, the directory is full or the card has no room.
    bool add_file(std::string_view dos_name, std::span<const std::uint8_t> data);
    std::optional<std::vector<std::uint8_t>> read_file(std::string_view dos_name) const;
    // Writes the raw name field into directory slot `index` (tests build odd cards with it).
    void write_directory_entry(std::size_t index, std::string_view name_field, std::uint16_t first_cluster,
                               std::uint32_t size);

private:
    explicit MemoryCard(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint32_t cluster_count() const;
    std::uint16_t fat_entry(std::uint32_t cluster) const;
    void set_fat_entry(std::uint32_t cluster, std::uint16_t value);
    std::optional<std::size_t> find_entry(const std::string& name_field) const;

    std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
