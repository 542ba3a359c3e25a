/*
 * Turns the bytes of an .EXE file into an ExeProgram, or into a sentence saying why the header
 * cannot be used. Sizes are checked from the outside in: the fixed header, the declared file size,
 * the header size, then the relocation table and each relocation, so that later reads rest on
 * earlier checks. The stack check and the patching of relocated words are separate steps that take
 * the finished ExeProgram, since they need the memory size and the start segment.
 */
#include "platform/dos/exe_header.hpp"

#include <cstdio>

namespace platform {

namespace {
namespace field {
constexpr std::size_t last_page_bytes = 0x02;
constexpr std::size_t pages = 0x04;
constexpr std::size_t relocation_count = 0x06;
constexpr std::size_t header_paragraphs = 0x08;
constexpr std::size_t min_extra = 0x0A;
constexpr std::size_t max_extra = 0x0C;
constexpr std::size_t ss = 0x0E;
constexpr std::size_t sp = 0x10;
constexpr std::size_t ip = 0x14;
constexpr std::size_t cs = 0x16;
constexpr std::size_t relocation_table = 0x18;
constexpr std::size_t header_end = 0x1C;  // the fixed part every header has
}  // namespace field
constexpr std::size_t page_bytes = 512;

// Reads a little-endian word without a bounds check; the caller must know that `at + 1` lies
// inside the file.
std::uint16_t word_at(std::span<const std::uint8_t> file, std::size_t at) {
    return std::uint16_t(file[at] | (file[at + 1] << 8));
}

std::string hex4(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", unsigned(value));
    return text;
}
}  // namespace

bool is_exe_file(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
}

std::variant<ExeProgram, std::string> read_exe_header(std::span<const std::uint8_t> file) {
    if (file.size() < field::header_end) return "its header is shorter than an .EXE header";
    const std::uint16_t pages = word_at(file, field::pages);
    const std::uint16_t last_page_bytes = word_at(file, field::last_page_bytes);
    // A last-page count of 0 means a full page, and zero pages would take `pages - 1` below zero.
    // With 3 pages, a count of 100 gives 2 * 512 + 100 = 1124 bytes, and a count of 0 gives 1536.
    if (pages == 0 || last_page_bytes >= page_bytes) return "its header gives no valid file size";
    // The file as the header counts it: whole pages, the last one perhaps in part.
    const std::size_t declared_bytes = (pages - 1) * page_bytes + (last_page_bytes ? last_page_bytes : page_bytes);
    if (declared_bytes > file.size())
        return "its header gives a size of " + std::to_string(declared_bytes) + " bytes, beyond the file's " +
               std::to_string(file.size());
    const std::size_t header_bytes = std::size_t(word_at(file, field::header_paragraphs)) * 16;
    if (header_bytes < field::header_end || header_bytes > declared_bytes)
        return "its header size lies outside the file";

    ExeProgram program;
    // A view into `file`, not a copy: the file's bytes must outlive the ExeProgram. Bytes beyond
    // the declared size are left out.
    program.load_module = file.subspan(header_bytes, declared_bytes - header_bytes);
    program.min_extra_paragraphs = word_at(file, field::min_extra);
    program.max_extra_paragraphs = word_at(file, field::max_extra);
    program.ss = word_at(file, field::ss);
    program.sp = word_at(file, field::sp);
    program.cs = word_at(file, field::cs);
    program.ip = word_at(file, field::ip);

    const std::uint16_t count = word_at(file, field::relocation_count);
    const std::size_t table = word_at(file, field::relocation_table);
    // Entries are 4 bytes, offset before segment. Without relocations the table's position does
    // not matter and goes unchecked.
    if (count != 0 && table + std::size_t(count) * 4 > header_bytes)
        return "its relocation table lies outside the header";
    program.relocations.reserve(count);
    for (std::uint16_t k = 0; k < count; ++k) {
        const ExeRelocation relocation{word_at(file, table + 4u * k), word_at(file, table + 4u * k + 2)};
        // Computed in 32 bits, so a high segment does not wrap to a low address that would pass
        // the check.
        const std::uint32_t at = std::uint32_t(relocation.segment) * 16 + relocation.offset;
        if (at + 2 > program.load_module.size())
            return "relocation " + std::to_string(k + 1) + " (" + hex4(relocation.segment) + ":" +
                   hex4(relocation.offset) + ") lies outside the image";
        program.relocations.push_back(relocation);
    }
    return program;
}

std::optional<std::string> exe_stack_outside(const ExeProgram& program, std::uint32_t program_paragraphs) {
    // SP = 0 is a stack whose first push goes to the top of the 64 KiB above SS.
    const std::uint32_t top = std::uint32_t(program.ss) * 16 + (program.sp == 0 ? 0x10000 : program.sp);
    if (top <= program_paragraphs * 16) return std::nullopt;
    return "its stack " + hex4(program.ss) + ":" + hex4(program.sp) + " lies outside the program's memory";
}

// `image` must be at least as long as the load module, the bound each relocation was checked
// against. Running it twice on one image would add the segment twice.
void apply_relocations(const ExeProgram& program, std::span<std::uint8_t> image, std::uint16_t start_seg) {
    for (const ExeRelocation& relocation : program.relocations) {
        const std::size_t at = std::size_t(relocation.segment) * 16 + relocation.offset;
        // The sum wraps at 16 bits: a word 0x0010 with start segment 0x1234 becomes 0x1244, stored
        // as 44 12.
        const auto value = std::uint16_t((image[at] | (image[at + 1] << 8)) + start_seg);
        image[at] = std::uint8_t(value);
        image[at + 1] = std::uint8_t(value >> 8);
    }
}

}  // namespace platform
