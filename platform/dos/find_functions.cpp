// Functions 1Ah set the disk transfer area, 4Eh find first, 4Fh find next.
// Find first takes the matches of a directory at once; the transfer area
// keeps, in its first 21 bytes, the drive, the pattern, the attributes, the
// index of the next match and the id under which DOS keeps the matches, so
// find next goes on from any copy of the area.
#include <algorithm>

#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/machine.hpp"

namespace platform {

namespace {
namespace dta {
constexpr std::uint16_t drive = 0x00;
constexpr std::uint16_t pattern = 0x01;
constexpr std::uint16_t search_attributes = 0x0C;
constexpr std::uint16_t next_index = 0x0D;
constexpr std::uint16_t search_id = 0x0F;
constexpr std::uint16_t attributes = 0x15;
constexpr std::uint16_t time = 0x16;
constexpr std::uint16_t date = 0x18;
constexpr std::uint16_t size = 0x1A;
constexpr std::uint16_t name = 0x1E;
constexpr std::uint16_t name_bytes = 13;
}  // namespace dta

constexpr std::size_t searches_kept = 16;

// Normal, read-only and archived files always match; hidden and system files
// and directories only when asked for; a volume label only alone.
bool attributes_match(std::uint8_t wanted, std::uint8_t has) {
    if (wanted & attribute::volume_label) return has & attribute::volume_label;
    if (has & attribute::volume_label) return false;
    const std::uint8_t special = attribute::hidden | attribute::system | attribute::directory;
    return (has & special & ~wanted) == 0;
}
}  // namespace

DosFiles::Outcome DosFiles::set_transfer_area() {
    const Registers& r = machine_.regs();
    transfer_areas_[psp_] = FarPtr{r.dx, r.ds};
    return {};
}

void DosFiles::fill_transfer_area(const Search& search, std::uint16_t index) {
    Memory& memory = machine_.memory();
    const FarPtr at = transfer_area();
    const auto put8 = [&](std::uint16_t offset, std::uint8_t value) {
        memory.write8(at.segment, std::uint16_t(at.offset + offset), value);
    };
    const auto put16 = [&](std::uint16_t offset, std::uint16_t value) {
        memory.write16(at.segment, std::uint16_t(at.offset + offset), value);
    };
    const DirectoryEntry& found = search.matches[index];
    put16(dta::next_index, std::uint16_t(index + 1));
    put16(dta::search_id, search.id);
    put8(dta::attributes, found.attributes);
    put16(dta::time, found.stamp.time);
    put16(dta::date, found.stamp.date);
    put16(dta::size, std::uint16_t(found.size));
    put16(dta::size + 2, std::uint16_t(found.size >> 16));
    const std::string name = dos_name_from_field(found.name_field);
    for (std::uint16_t i = 0; i < dta::name_bytes; ++i)
        put8(std::uint16_t(dta::name + i), i < name.size() ? std::uint8_t(name[i]) : 0);
}

DosFiles::Outcome DosFiles::find_first() {
    Registers& r = machine_.regs();
    const auto name = name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    const auto pattern = dos_pattern_field(name.value.name);
    Drive* on = drive(name.value.drive);
    if (!pattern || !on) return {dos_error::path_not_found};
    const std::uint8_t wanted = r.cl();
    Drive::Outcome<std::vector<DirectoryEntry>> listing;
    const Outcome outcome = guarded({name.value.drive, false, false}, [&] {
        listing = on->list(name.value.directory);
        return listing.error;
    });
    if (outcome.error || outcome.abort) return outcome;

    Search search{next_search_id_++, {}};
    if (next_search_id_ == 0) next_search_id_ = 1;
    for (const DirectoryEntry& entry : listing.value)
        if (attributes_match(wanted, entry.attributes) && field_matches(*pattern, entry.name_field))
            search.matches.push_back(entry);
    if (search.matches.empty()) return {dos_error::no_more_files};

    Memory& memory = machine_.memory();
    const FarPtr at = transfer_area();
    memory.fill(at.segment, at.offset, dta::attributes, 0);
    memory.write8(at.segment, std::uint16_t(at.offset + dta::drive), std::uint8_t(name.value.drive - 'A' + 1));
    for (std::uint16_t i = 0; i < name_field_size; ++i)
        memory.write8(at.segment, std::uint16_t(at.offset + dta::pattern + i), std::uint8_t((*pattern)[i]));
    memory.write8(at.segment, std::uint16_t(at.offset + dta::search_attributes), wanted);
    searches_.push_back(std::move(search));
    if (searches_.size() > searches_kept) searches_.pop_front();
    fill_transfer_area(searches_.back(), 0);
    return {};
}

DosFiles::Outcome DosFiles::find_next() {
    const Memory& memory = machine_.memory();
    const FarPtr at = transfer_area();
    const std::uint16_t id = memory.read16(at.segment, std::uint16_t(at.offset + dta::search_id));
    const std::uint16_t index = memory.read16(at.segment, std::uint16_t(at.offset + dta::next_index));
    const auto search =
        std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    if (search == searches_.end() || index >= search->matches.size()) return {dos_error::no_more_files};
    fill_transfer_area(*search, index);
    return {};
}

}  // namespace platform
