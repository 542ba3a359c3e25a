#pragma once
// An .EXE program file: its MZ header read and checked against the file and
// the memory it will get, before anything of it is loaded.  The load module
// (the file behind the header, as far as the header's sizes reach) is placed
// at a start segment directly behind the PSP; each relocation names a word
// of the module that gets the start segment added.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct ExeRelocation {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;  // relative to the start segment
};

struct ExeProgram {
    std::span<const std::uint8_t> load_module;
    std::vector<ExeRelocation> relocations;
    std::uint16_t min_extra_paragraphs = 0;  // what the program needs beyond the module
    std::uint16_t max_extra_paragraphs = 0;  // what it would take
    std::uint16_t ss = 0, sp = 0;            // SS and CS relative to the start segment
    std::uint16_t cs = 0, ip = 0;

    std::uint32_t module_paragraphs() const { return std::uint32_t((load_module.size() + 15) / 16); }
};

// Whether the file begins as an .EXE file does ("MZ", or the old "ZM").
bool is_exe_file(std::span<const std::uint8_t> file);

// The program, or the one-line reason its header is damaged: sizes beyond
// the file, a relocation table or a relocation outside what the file holds.
std::variant<ExeProgram, std::string> read_exe_header(std::span<const std::uint8_t> file);

// The stack of a program given `program_paragraphs` behind its PSP: the
// reason it lies outside that memory, or nothing when it fits.
std::optional<std::string> exe_stack_outside(const ExeProgram& program, std::uint32_t program_paragraphs);

// Adds `start_seg` to every relocated word of `image`, the load module as placed in memory.
void apply_relocations(const ExeProgram& program, std::span<std::uint8_t> image, std::uint16_t start_seg);

}  // namespace platform
