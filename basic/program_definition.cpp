/*
 * Collects a program's constants, DATA, variables and labels, hands out their offsets, and joins
 * them into a program file. Each reservation advances a counter or grows a list, and header()
 * works out the layout from these and the region sizes. image() comes last, as it holds just what
 * has been added by then.
 */
#include "basic/program_definition.hpp"

#include <algorithm>
#include <stdexcept>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

ProgramDefinition::ProgramDefinition(std::string file_name, ProgramRegions regions)
    : file_name_(std::move(file_name)), regions_(regions) {}

std::uint16_t ProgramDefinition::constant(std::string_view text) { return constants_.constant(text); }

// The DATA list holds what constant() answers for the text; the text itself goes in with the
// constants.
void ProgramDefinition::data_item(std::string_view text) { data_items_.push_back(constant(text)); }

std::uint16_t ProgramDefinition::variable(std::uint16_t bytes) {
    // A request that exactly fills the region is accepted. With 8 bytes asked for first, the
    // variable lies at work_area::size and the next one 8 bytes further on.
    if (variables_used_ + bytes > regions_.variables_bytes) throw std::length_error("variables region is full");
    const std::uint16_t offset = std::uint16_t(runtime::work_area::size + variables_used_);
    variables_used_ = std::uint16_t(variables_used_ + bytes);
    return offset;
}

std::uint16_t ProgramDefinition::initialized(std::span<const std::uint8_t> bytes) {
    if (initialized_.size() + bytes.size() > regions_.initialized_bytes)
        throw std::length_error("initialized data region is full");
    // Based on a header computed from what is defined so far, so an offset handed out earlier
    // holds only while data_image_start stays put.
    const std::uint16_t offset = std::uint16_t(header().data_image_start + initialized_.size());
    initialized_.insert(initialized_.end(), bytes.begin(), bytes.end());
    return offset;
}

std::uint16_t ProgramDefinition::array_body(std::uint16_t bytes) {
    if (arrays_used_ + bytes > regions_.arrays_bytes) throw std::length_error("arrays region is full");
    const std::uint16_t offset = std::uint16_t(header().data_image_end + arrays_used_);
    arrays_used_ = std::uint16_t(arrays_used_ + bytes);
    return offset;
}

std::uint16_t ProgramDefinition::place_label(platform::HostEntryId escape) {
    // A label's place follows from its index in labels_, and image() repeats this formula, so the
    // list's order must not change.
    const std::uint32_t offset = code_layout::labels + platform::host_escape_size * labels_.size();
    if (offset + platform::host_escape_size > 0xFFFF) throw std::length_error("the code segment is full of labels");
    labels_.push_back(escape);
    return std::uint16_t(offset);
}

Label ProgramDefinition::label() { return {place_label(label_entry::jump_target)}; }
ErrorHandler ProgramDefinition::error_handler() { return {place_label(label_entry::error_handler)}; }

ProgramDefinition::Header ProgramDefinition::header() const {
    installer::ImageSizes sizes;
    const std::uint32_t labels_end = code_layout::labels + platform::host_escape_size * labels_.size();
    // The code ends at whichever reaches further, the last label or the region the program asked
    // for.
    sizes.code_end = std::max<std::uint32_t>(labels_end, code_layout::entry + regions_.code_bytes);
    sizes.data_items = std::uint16_t(data_items_.size());
    sizes.constant_bytes = constants_.size_bytes();
    // The regions go in at their full reserved size, not the part used, so reserving another
    // variable does not shift what lies behind.
    sizes.variables_bytes = regions_.variables_bytes;
    sizes.initialized_bytes = regions_.initialized_bytes;
    sizes.arrays_bytes = regions_.arrays_bytes;
    sizes.stack_bytes = regions_.stack_bytes;
    sizes.serial_buffer_bytes = regions_.serial_buffer_bytes;
    return installer::image_header(sizes);
}

std::vector<std::uint8_t> ProgramDefinition::image(platform::HostEntryId entry) const {
    const Header h = header();
    // The code: the entry's escape, the call windows (written while the body runs) and the labels.
    std::vector<std::uint8_t> code(h.data_table - code_layout::entry, 0);
    // The vector starts at the entry point, so code_layout::entry is taken off a segment offset to
    // get its index.
    const auto put_escape = [&](std::uint32_t offset, platform::HostEntryId id) {
        const auto escape = platform::host_escape(id);
        std::copy(escape.begin(), escape.end(), code.begin() + (offset - code_layout::entry));
    };
    put_escape(code_layout::entry, entry);
    for (std::size_t k = 0; k < labels_.size(); ++k)
        put_escape(code_layout::labels + platform::host_escape_size * k, labels_[k]);
    return installer::program_file(h, {code, data_items_, &constants_, initialized_});
}

}  // namespace basic
