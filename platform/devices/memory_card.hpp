#pragma once
// A memory card: a small FAT12 volume whose bytes the palmtop can map into
// its window at C000h.  The card's layout depends only on its sector size,
// which is what the loader stub relies on (root directory, cluster size and
// first data cluster at fixed places of the window).  The file system on it
// is CardVolume; the card itself holds the bytes, the write-protect switch,
// the range changed since the slot last copied it into the window, and the
// image file its changes go to (CardImage), if it came from one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/card_image.hpp"
#include "platform/dos/dos_name.hpp"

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

class MemoryCard {
public:
    static constexpr std::size_t directory_entry_size = 32;

    // An empty formatted card of `size_bytes` with the layout of `bytes_per_sector`.
    static MemoryCard formatted(std::uint16_t bytes_per_sector, std::uint32_t size_bytes);
    // An image file, or a host folder copied onto a fresh card (card_folder.hpp;
    // `warn` hears of the host names left off).  A read-only card (asked for,
    // or an image the host does not let us write) is write-protected.
    static std::shared_ptr<MemoryCard> open(const std::filesystem::path& path,
                                            CardImage::Access access = CardImage::Access::read_write,
                                            const std::function<void(const std::string&)>& warn = {});

    std::uint16_t bytes_per_sector() const;
    CardGeometry geometry() const { return card_geometry(bytes_per_sector()); }
    std::uint32_t fat_offset() const;
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // Every change of the card's bytes goes through here.
    void write(std::uint32_t offset, std::span<const std::uint8_t> data);
    void write16(std::uint32_t offset, std::uint16_t value);
    void write32(std::uint32_t offset, std::uint32_t value);
    void fill(std::uint32_t offset, std::size_t count, std::uint8_t value);
    // The bytes changed since the last call, as [first, end); empty when nothing changed.
    std::pair<std::uint32_t, std::uint32_t> take_changed_range();

    // What was written reaches the image's medium; the first host failure to
    // write the image, empty when none (or when the card has no image).
    void sync();
    std::string image_failure() const;
    // Writes the card's bytes as a new image file; a file already at `path` is left alone.
    void save_new(const std::filesystem::path& path) const;

    bool write_protected() const { return write_protected_; }
    void set_write_protected(bool on) { write_protected_ = on; }

    // Stores a file in the root directory on consecutive clusters; false when
    // the name is not 8.3, the directory is full or the card has no room.
    bool add_file(std::string_view dos_name, std::span<const std::uint8_t> data);
    // The same for one run only (the library put there for it): the file stays
    // off the image until the programs change the card themselves, and then
    // goes with that first change, so that the image never holds half of it.
    bool add_file_for_this_run(std::string_view dos_name, std::span<const std::uint8_t> data);
    std::optional<std::vector<std::uint8_t>> read_file(std::string_view dos_name);
    // Writes the raw name field into root directory slot `index` (tests build odd cards with it).
    void write_directory_entry(std::size_t index, std::string_view name_field, std::uint16_t first_cluster,
                               std::uint32_t size);

private:
    explicit MemoryCard(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    void mark_changed(std::uint32_t first, std::uint32_t end);
    // The sectors of [first, end) go to the image, with those held back before them.
    void store(std::uint32_t first, std::uint32_t end);

    std::vector<std::uint8_t> bytes_;
    bool write_protected_ = false;
    std::unique_ptr<CardImage> image_;
    enum class ImageWrites { held, at_next_change, through };
    ImageWrites image_writes_ = ImageWrites::through;
    std::uint32_t held_first_ = 0;
    std::uint32_t held_end_ = 0;
    std::uint32_t changed_first_ = 0;
    std::uint32_t changed_end_ = 0;
};

}  // namespace platform
