#include "platform/devices/memory_card.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/machine_fault.hpp"

namespace platform {

namespace {
constexpr std::uint32_t fat_offset = 0x80;  // FAT directly behind a boot record of one small sector
constexpr std::uint8_t attribute_archive = 0x20;
constexpr std::uint32_t folder_card_size = 128 * 1024;

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint16_t(bytes[at] | (bytes[at + 1] << 8));
}
void write16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}
void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    write16(bytes, at, std::uint16_t(value));
    write16(bytes, at + 2, std::uint16_t(value >> 16));
}
}  // namespace

CardGeometry card_geometry(std::uint16_t bytes_per_sector) {
    // Offsets are the window segments C020h/C030h/C040h, C060h/C0B0h/C140h less C000h, in bytes.
    if (bytes_per_sector < 256) return {bytes_per_sector, 0x200, 8 * 16, 0x600, 32};
    if (bytes_per_sector == 256) return {bytes_per_sector, 0x300, 0x10 * 16, 0xB00, 64};
    return {bytes_per_sector, 0x400, 0x20 * 16, 0x1400, 128};
}

std::optional<std::string> dos_name_field(std::string_view dos_name) {
    const auto dot = dos_name.find('.');
    const std::string_view base = dos_name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : dos_name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos)
        return std::nullopt;
    std::string field(11, ' ');
    for (std::size_t i = 0; i < base.size(); ++i) field[i] = char(std::toupper(static_cast<unsigned char>(base[i])));
    for (std::size_t i = 0; i < extension.size(); ++i)
        field[8 + i] = char(std::toupper(static_cast<unsigned char>(extension[i])));
    for (char c : field)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    return field;
}

MemoryCard MemoryCard::formatted(std::uint16_t bytes_per_sector, std::uint32_t size_bytes) {
    const CardGeometry g = card_geometry(bytes_per_sector);
    const std::uint32_t fat_bytes = g.root_dir_offset - std::max<std::uint32_t>(fat_offset, bytes_per_sector);
    const std::uint32_t max_clusters = fat_bytes * 2 / 3 - 2;
    const std::uint32_t clusters =
        std::min(max_clusters, size_bytes > g.data_offset ? (size_bytes - g.data_offset) / g.cluster_bytes : 0);
    std::vector<std::uint8_t> bytes(g.data_offset + clusters * g.cluster_bytes, 0);
    const std::uint16_t sectors_per_cluster = std::uint16_t(g.cluster_bytes / bytes_per_sector);
    bytes[0] = 0xEB;
    bytes[1] = 0x3C;
    bytes[2] = 0x90;
    std::copy_n("KTCARD  ", 8, bytes.begin() + 3);
    write16(bytes, 0x0B, bytes_per_sector);
    bytes[0x0D] = std::uint8_t(sectors_per_cluster);
    write16(bytes, 0x0E, 1);  // reserved sectors: the boot record
    bytes[0x10] = 1;          // one FAT
    write16(bytes, 0x11, g.root_entries);
    write16(bytes, 0x13, std::uint16_t(bytes.size() / bytes_per_sector));
    bytes[0x15] = 0xF8;
    write16(bytes, 0x16, std::uint16_t((g.root_dir_offset - bytes_per_sector) / bytes_per_sector));
    MemoryCard card(std::move(bytes));
    const std::uint32_t fat_start = std::max<std::uint32_t>(fat_offset, bytes_per_sector);
    card.bytes_[fat_start] = 0xF8;
    card.bytes_[fat_start + 1] = 0xFF;
    card.bytes_[fat_start + 2] = 0xFF;
    return card;
}

std::shared_ptr<MemoryCard> MemoryCard::open(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    if (fs::is_directory(path)) {
        auto card = std::make_shared<MemoryCard>(formatted(512, folder_card_size));
        for (const auto& entry : fs::directory_iterator(path)) {
            if (!entry.is_regular_file() || entry.is_symlink()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), {}};
            if (!card->add_file(entry.path().filename().string(), data))
                throw std::runtime_error("cannot put " + entry.path().string() + " on the card (name or size)");
        }
        return card;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read card image " + path.string());
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 0x600) throw std::runtime_error("card image " + path.string() + " is too small");
    return std::shared_ptr<MemoryCard>(new MemoryCard(std::move(bytes)));
}

std::uint16_t MemoryCard::bytes_per_sector() const { return read16(bytes_, 0x0B); }

std::uint32_t MemoryCard::cluster_count() const {
    const CardGeometry g = geometry();
    return bytes_.size() > g.data_offset ? std::uint32_t((bytes_.size() - g.data_offset) / g.cluster_bytes) : 0;
}

std::uint16_t MemoryCard::fat_entry(std::uint32_t cluster) const {
    const std::size_t at = std::max<std::uint32_t>(fat_offset, bytes_per_sector()) + cluster * 3 / 2;
    const std::uint16_t pair = read16(bytes_, at);
    return cluster % 2 ? std::uint16_t(pair >> 4) : std::uint16_t(pair & 0x0FFF);
}

void MemoryCard::set_fat_entry(std::uint32_t cluster, std::uint16_t value) {
    const std::size_t at = std::max<std::uint32_t>(fat_offset, bytes_per_sector()) + cluster * 3 / 2;
    std::uint16_t pair = read16(bytes_, at);
    pair = cluster % 2 ? std::uint16_t((pair & 0x000F) | (value << 4)) : std::uint16_t((pair & 0xF000) | value);
    write16(bytes_, at, pair);
}

std::optional<std::size_t> MemoryCard::find_entry(const std::string& name_field) const {
    const CardGeometry g = geometry();
    for (std::size_t i = 0; i < g.root_entries; ++i) {
        const std::size_t at = g.root_dir_offset + i * directory_entry_size;
        if (at + directory_entry_size > bytes_.size()) break;
        if (std::equal(name_field.begin(), name_field.end(), bytes_.begin() + std::ptrdiff_t(at))) return i;
    }
    return std::nullopt;
}

bool MemoryCard::add_file(std::string_view dos_name, std::span<const std::uint8_t> data) {
    const auto field = dos_name_field(dos_name);
    if (!field || find_entry(*field)) return false;
    const CardGeometry g = geometry();
    std::optional<std::size_t> slot;
    for (std::size_t i = 0; i < g.root_entries && !slot; ++i) {
        const std::uint8_t first = bytes_[g.root_dir_offset + i * directory_entry_size];
        if (first == 0x00 || first == 0xE5) slot = i;
    }
    if (!slot) return false;
    const std::uint32_t needed = std::uint32_t((data.size() + g.cluster_bytes - 1) / g.cluster_bytes);
    std::uint32_t first_cluster = 0;
    if (needed > 0) {
        std::uint32_t run = 0;
        for (std::uint32_t c = 2; c < cluster_count() + 2 && run < needed; ++c) {
            run = fat_entry(c) == 0 ? run + 1 : 0;
            if (run == needed) first_cluster = c + 1 - needed;
        }
        if (first_cluster == 0) return false;
        for (std::uint32_t k = 0; k < needed; ++k)
            set_fat_entry(first_cluster + k, k + 1 == needed ? 0x0FFF : std::uint16_t(first_cluster + k + 1));
        std::copy(data.begin(), data.end(),
                  bytes_.begin() + std::ptrdiff_t(g.data_offset + (first_cluster - 2) * g.cluster_bytes));
    }
    write_directory_entry(*slot, *field, std::uint16_t(first_cluster), std::uint32_t(data.size()));
    return true;
}

void MemoryCard::write_directory_entry(std::size_t index, std::string_view name_field, std::uint16_t first_cluster,
                                       std::uint32_t size) {
    const CardGeometry g = geometry();
    if (index >= g.root_entries || name_field.size() != 11) throw MachineFault("bad card directory entry");
    const std::size_t at = g.root_dir_offset + index * directory_entry_size;
    std::fill_n(bytes_.begin() + std::ptrdiff_t(at), directory_entry_size, 0);
    std::copy(name_field.begin(), name_field.end(), bytes_.begin() + std::ptrdiff_t(at));
    bytes_[at + 11] = attribute_archive;
    write16(bytes_, at + 0x1A, first_cluster);
    write32(bytes_, at + 0x1C, size);
}

std::optional<std::vector<std::uint8_t>> MemoryCard::read_file(std::string_view dos_name) const {
    const auto field = dos_name_field(dos_name);
    if (!field) return std::nullopt;
    const auto index = find_entry(*field);
    if (!index) return std::nullopt;
    const CardGeometry g = geometry();
    const std::size_t at = g.root_dir_offset + *index * directory_entry_size;
    std::uint32_t remaining = std::uint32_t(read16(bytes_, at + 0x1C) | (read16(bytes_, at + 0x1E) << 16));
    std::vector<std::uint8_t> data;
    std::uint32_t cluster = read16(bytes_, at + 0x1A);
    // A chain that loops or leaves the card ends the read; a damaged card gives a short file.
    for (std::uint32_t steps = 0; remaining > 0 && cluster >= 2 && cluster < cluster_count() + 2 &&
                                  steps <= cluster_count();
         ++steps) {
        const std::size_t from = g.data_offset + (cluster - 2) * g.cluster_bytes;
        const std::uint32_t take = std::min(remaining, g.cluster_bytes);
        data.insert(data.end(), bytes_.begin() + std::ptrdiff_t(from), bytes_.begin() + std::ptrdiff_t(from + take));
        remaining -= take;
        cluster = fat_entry(cluster);
    }
    return data;
}

}  // namespace platform
