#include "basic/program_definition.hpp"

#include <algorithm>
#include <stdexcept>

#include "installer/loader_stub.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
std::uint16_t round_up_16(std::uint32_t value) { return std::uint16_t((value + 15) & ~15u); }
}  // namespace

ProgramDefinition::ProgramDefinition(std::string file_name, ProgramRegions regions)
    : file_name_(std::move(file_name)), regions_(regions) {}

std::uint16_t ProgramDefinition::constant(std::string_view text) {
    if (text.size() > 255) throw std::length_error("a constant holds at most 255 characters");
    if (const auto found = constant_offsets_.find(text); found != constant_offsets_.end()) return found->second;
    const std::uint16_t offset = constant_bytes_;
    constants_.emplace_back(text);
    constant_offsets_.emplace(std::string(text), offset);
    constant_bytes_ = std::uint16_t(constant_bytes_ + 1 + text.size());
    return offset;
}

void ProgramDefinition::data_item(std::string_view text) { data_items_.push_back(constant(text)); }

std::uint16_t ProgramDefinition::variable(std::uint16_t bytes) {
    if (variables_used_ + bytes > regions_.variables_bytes) throw std::length_error("variables region is full");
    const std::uint16_t offset = std::uint16_t(runtime::work_area::size + variables_used_);
    variables_used_ = std::uint16_t(variables_used_ + bytes);
    return offset;
}

std::uint16_t ProgramDefinition::initialized(std::span<const std::uint8_t> bytes) {
    if (initialized_.size() + bytes.size() > regions_.initialized_bytes)
        throw std::length_error("initialized data region is full");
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
    const std::uint32_t offset = code_layout::labels + platform::host_escape_size * labels_.size();
    if (offset + platform::host_escape_size > 0xFFFF) throw std::length_error("the code segment is full of labels");
    labels_.push_back(escape);
    return std::uint16_t(offset);
}

Label ProgramDefinition::label() { return {place_label(label_entry::jump_target)}; }
ErrorHandler ProgramDefinition::error_handler() { return {place_label(label_entry::error_handler)}; }

ProgramDefinition::Header ProgramDefinition::header() const {
    Header h;
    const std::uint32_t code_end = code_layout::labels + platform::host_escape_size * labels_.size();
    h.data_table = std::uint16_t(std::max<std::uint32_t>(code_end, code_layout::entry + regions_.code_bytes));
    h.constant_area = std::uint16_t(h.data_table + 2 * (data_items_.size() + 1));
    h.data_image_paragraph = std::uint16_t(round_up_16(h.constant_area + constant_bytes_) / 16);
    h.variables_start = runtime::work_area::size;
    h.data_image_start = std::uint16_t(h.variables_start + regions_.variables_bytes);
    h.data_image_end = std::uint16_t(h.data_image_start + regions_.initialized_bytes);
    h.stack_bottom = std::uint16_t(h.data_image_end + regions_.arrays_bytes);
    h.stack_top = round_up_16(std::uint32_t(h.stack_bottom) + regions_.stack_bytes);
    return h;
}

std::vector<std::uint8_t> ProgramDefinition::image(platform::HostEntryId entry) const {
    const Header h = header();
    constexpr std::uint16_t load = 0x0100;
    const std::uint32_t image_start = std::uint32_t(h.data_image_paragraph) * 16;
    std::vector<std::uint8_t> file(image_start + regions_.initialized_bytes - load, 0);
    const auto at = [&](std::uint32_t offset) -> std::uint8_t& { return file.at(offset - load); };
    const auto put16 = [&](std::uint32_t offset, std::uint16_t value) {
        at(offset) = std::uint8_t(value);
        at(offset + 1) = std::uint8_t(value >> 8);
    };

    const auto stub = installer::loader_stub_bytes();
    std::copy(stub.begin(), stub.end(), file.begin());
    at(code_layout::start_call) = 0xCD;
    at(code_layout::start_call + 1) = 0x62;
    at(code_layout::start_call + 2) = 0x2F;
    namespace hdr = runtime::program_header;
    const std::uint32_t header = code_layout::header;
    const std::uint16_t fixed[] = {0x7A72, 0x0003, 0x0100, 0x0061, 0, 0};
    for (std::size_t k = 0; k < std::size(fixed); ++k) put16(header + 2 * k, fixed[k]);
    put16(header + hdr::serial_buffer_size, regions_.serial_buffer_bytes);
    put16(header + hdr::first_instruction, code_layout::entry);
    put16(header + hdr::data_table, h.data_table);
    put16(header + hdr::constant_area, h.constant_area);
    put16(header + hdr::data_image_paragraph, h.data_image_paragraph);
    put16(header + hdr::variables_start, h.variables_start);
    put16(header + hdr::data_image_start, h.data_image_start);
    put16(header + hdr::scalar_constants, h.data_image_start);
    put16(header + hdr::data_image_end, h.data_image_end);
    put16(header + hdr::stack_bottom, h.stack_bottom);
    put16(header + hdr::stack_top, h.stack_top);

    const auto put_escape = [&](std::uint32_t offset, platform::HostEntryId id) {
        const auto escape = platform::host_escape(id);
        for (std::size_t i = 0; i < escape.size(); ++i) at(offset + i) = escape[i];
    };
    put_escape(code_layout::entry, entry);
    for (std::size_t k = 0; k < labels_.size(); ++k)
        put_escape(code_layout::labels + platform::host_escape_size * k, labels_[k]);

    for (std::size_t k = 0; k < data_items_.size(); ++k) put16(h.data_table + 2 * k, data_items_[k]);
    put16(h.data_table + 2 * data_items_.size(), 0xFFFF);
    std::uint32_t offset = h.constant_area;
    for (const std::string& text : constants_) {
        at(offset++) = std::uint8_t(text.size());
        for (char c : text) at(offset++) = std::uint8_t(c);
    }
    std::copy(initialized_.begin(), initialized_.end(), file.begin() + std::ptrdiff_t(image_start - load));
    return file;
}

}  // namespace basic
