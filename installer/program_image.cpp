/*
 * Turns the sizes and parts of a compiled program into the bytes of its file. image_header derives
 * the region offsets from the sizes, and program_file then writes the parts at those offsets, so
 * both must describe the same program. ConstantArea gathers the string constants beforehand and
 * hands out the offsets at which its bytes() will place them.
 */
#include "installer/program_image.hpp"

#include <algorithm>
#include <stdexcept>

#include "installer/loader_stub.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace installer {

namespace {
std::uint32_t round_up_16(std::uint32_t value) { return (value + 15) & ~15u; }

// Sums are made in 32 bits and narrowed only here, so a result past FFFFh throws instead of
// wrapping to a small offset.
std::uint16_t checked(std::uint32_t value, const char* what) {
    if (value > 0xFFFF) throw std::length_error(what);
    return std::uint16_t(value);
}
}  // namespace

std::uint16_t ConstantArea::constant(std::string_view text) {
    if (text.size() > 255) throw std::length_error("a constant holds at most 255 characters");
    // Equal texts share one copy. After "AB" at 0 and "C" at 3 the next new text gets 5, while
    // "AB" again gives 0.
    if (const auto found = offsets_.find(text); found != offsets_.end()) return found->second;
    const std::uint16_t offset = size_bytes_;
    size_bytes_ = checked(std::uint32_t(size_bytes_) + 1 + text.size(), "the constant area is full");
    texts_.emplace_back(text);
    offsets_.emplace(std::string(text), offset);
    return offset;
}

std::vector<std::uint8_t> ConstantArea::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(size_bytes_);
    // Insertion order matters: each text must land at the offset constant() returned for it.
    for (const std::string& text : texts_) {
        out.push_back(std::uint8_t(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

ImageHeader image_header(const ImageSizes& sizes) {
    constexpr const char* too_big = "the program does not fit in 64 KB";
    ImageHeader h;
    h.data_table = checked(sizes.code_end, too_big);
    // One word more than the items, for the FFFFh that ends the table: three items from 0500h put
    // the constants at 0508h.
    h.constant_area = checked(h.data_table + 2u * (sizes.data_items + 1u), too_big);
    h.data_image_paragraph = checked(round_up_16(h.constant_area + std::uint32_t(sizes.constant_bytes)) / 16, too_big);
    // The result is dropped; the call only makes sure that the end of the initialized data in the
    // file stays at or below FFFFh.
    checked(std::uint32_t(h.data_image_paragraph) * 16 + sizes.initialized_bytes, too_big);
    constexpr const char* data_too_big = "the variables, arrays and stack do not fit in 64 KB";
    // From here on the offsets are those of the data segment at run time, not of the file, and
    // begin behind the work area.
    h.variables_start = runtime::work_area::size;
    h.data_image_start = checked(std::uint32_t(h.variables_start) + sizes.variables_bytes, data_too_big);
    h.data_image_end = checked(std::uint32_t(h.data_image_start) + sizes.initialized_bytes, data_too_big);
    h.stack_bottom = checked(std::uint32_t(h.data_image_end) + sizes.arrays_bytes, data_too_big);
    // start-up takes the stack top as a multiple of 16
    h.stack_top = checked(round_up_16(std::uint32_t(h.stack_bottom) + sizes.stack_bytes), data_too_big);
    h.serial_buffer_bytes = sizes.serial_buffer_bytes;
    return h;
}

std::vector<std::uint8_t> program_file(const ImageHeader& h, const ImageParts& parts) {
    using namespace program_layout;
    const std::uint32_t image_start = std::uint32_t(h.data_image_paragraph) * 16;
    const std::size_t initialized_bytes = std::size_t(h.data_image_end - h.data_image_start);
    // File byte 0 stands for offset load, so that much comes off each offset; gaps between the
    // parts stay zero.
    std::vector<std::uint8_t> file(image_start + initialized_bytes - load, 0);
    const auto at = [&](std::uint32_t offset) -> std::uint8_t& { return file.at(offset - load); };
    const auto put16 = [&](std::uint32_t offset, std::uint16_t value) {
        at(offset) = std::uint8_t(value);
        at(offset + 1) = std::uint8_t(value >> 8);
    };

    const auto stub = loader_stub_bytes();
    std::copy(stub.begin(), stub.end(), file.begin());
    at(start_call) = 0xCD;
    at(start_call + 1) = 0x62;
    at(start_call + 2) = 0x2F;
    namespace hdr = runtime::program_header;
    const std::uint16_t fixed[] = {0x7A72, 0x0003, 0x0100, 0x0061, 0, 0};
    for (std::size_t k = 0; k < std::size(fixed); ++k) put16(header + 2 * k, fixed[k]);
    put16(header + hdr::serial_buffer_size, h.serial_buffer_bytes);
    put16(header + hdr::first_instruction, entry);
    put16(header + hdr::data_table, h.data_table);
    put16(header + hdr::constant_area, h.constant_area);
    put16(header + hdr::data_image_paragraph, h.data_image_paragraph);
    put16(header + hdr::variables_start, h.variables_start);
    put16(header + hdr::data_image_start, h.data_image_start);
    put16(header + hdr::scalar_constants, h.data_image_start);
    put16(header + hdr::data_image_end, h.data_image_end);
    put16(header + hdr::stack_bottom, h.stack_bottom);
    put16(header + hdr::stack_top, h.stack_top);

    // The table is written after the code and would overwrite its end.
    if (entry + parts.code.size() > h.data_table) throw std::length_error("the code runs into the DATA table");
    std::copy(parts.code.begin(), parts.code.end(), file.begin() + (entry - load));
    for (std::size_t k = 0; k < parts.data_items.size(); ++k) put16(h.data_table + 2 * k, parts.data_items[k]);
    put16(h.data_table + 2 * parts.data_items.size(), 0xFFFF);
    if (parts.constants) {
        const auto constants = parts.constants->bytes();
        std::copy(constants.begin(), constants.end(), file.begin() + (h.constant_area - load));
    }
    // Shorter initialized data is accepted and leaves the rest of the region zero.
    if (parts.initialized.size() > initialized_bytes) throw std::length_error("the data image is larger than its region");
    std::copy(parts.initialized.begin(), parts.initialized.end(), file.begin() + std::ptrdiff_t(image_start - load));
    return file;
}

}  // namespace installer
