#pragma once
// The program-file layout every compiled program shares: loader stub at
// 0100h, `int 62h` + 2Fh, the 34-byte header, the code from 021Ah, the
// DATA table, the constant area and, on a paragraph of its own, the data
// image.  The data segment it describes:
//   work area | variables (zeroed) | initialized data | arrays (zeroed) | stack
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

namespace program_layout {
constexpr std::uint16_t load = 0x0100;        // where DOS puts the file's first byte
constexpr std::uint16_t start_call = 0x01F5;  // int 62h, 2Fh
constexpr std::uint16_t header = 0x01F8;
constexpr std::uint16_t entry = 0x021A;       // the first compiled instruction
}  // namespace program_layout

// The counted strings of the constant area; offset 0 holds the empty string
// and the same text always gets the same offset.
class ConstantArea {
public:
    // Fails with std::length_error for a text of more than 255 characters or an area past 64 KB.
    std::uint16_t constant(std::string_view text);
    std::uint16_t size_bytes() const { return size_bytes_; }
    std::vector<std::uint8_t> bytes() const;

private:
    std::vector<std::string> texts_{std::string{}};
    std::map<std::string, std::uint16_t, std::less<>> offsets_{{std::string{}, 0}};
    std::uint16_t size_bytes_ = 1;
};

// The sizes a program asks for; the header words follow from them.
struct ImageSizes {
    std::uint32_t code_end = program_layout::entry;  // first byte behind the code
    std::uint16_t data_items = 0;
    std::uint16_t constant_bytes = 1;
    std::uint16_t variables_bytes = 0;
    std::uint16_t initialized_bytes = 0;
    std::uint16_t arrays_bytes = 0;
    std::uint16_t stack_bytes = 0x0800;
    std::uint16_t serial_buffer_bytes = 0x0100;
};

// The header words (base-segment and data-segment offsets).
struct ImageHeader {
    std::uint16_t data_table = 0, constant_area = 0, data_image_paragraph = 0;
    std::uint16_t variables_start = 0, data_image_start = 0, data_image_end = 0;
    std::uint16_t stack_bottom = 0, stack_top = 0, serial_buffer_bytes = 0;
};

// Fails with std::length_error when the image or the data segment passes 64 KB.
ImageHeader image_header(const ImageSizes& sizes);

struct ImageParts {
    std::span<const std::uint8_t> code;  // placed at 021Ah
    std::span<const std::uint16_t> data_items;  // constant-area offsets, in order
    const ConstantArea* constants = nullptr;
    std::span<const std::uint8_t> initialized;  // the data image
};

// The program file; its first byte is loaded at 0100h.
std::vector<std::uint8_t> program_file(const ImageHeader& header, const ImageParts& parts);

}  // namespace installer
