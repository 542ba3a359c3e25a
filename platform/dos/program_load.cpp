// Loading a program file for EXEC.  A file that begins "MZ" is an .EXE
// file: its header is checked, its load module placed behind the PSP with the
// relocations applied, and it gets the memory its header asks for.  Any other
// file is a .COM image at offset 0100h of the largest free block, with a zero
// word on its stack so that a near return ends it through int 20h at PSP:0000.
#include <algorithm>
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/dos/exe_header.hpp"
#include "platform/machine.hpp"

namespace platform {

namespace {
constexpr std::uint16_t com_load_offset = 0x0100;
constexpr std::uint16_t com_minimum_stack_bytes = 0x100;
constexpr std::size_t largest_com_image = 0xFF00 - com_minimum_stack_bytes;
}  // namespace

std::variant<Dos::ProgramStart, std::uint16_t> Dos::load_program(std::span<const std::uint8_t> file,
                                                                 FarPtr terminate_address, FarPtr command_tail) {
    load_refusal_.clear();
    Memory& memory = machine_.memory();
    const std::uint16_t largest = arena_.largest_free();

    if (!is_exe_file(file)) {
        const std::uint32_t needed_bytes = com_load_offset + file.size() + com_minimum_stack_bytes;
        if (file.size() > largest_com_image || std::uint32_t(largest) * 16 < needed_bytes)
            return dos_error::insufficient_memory;
        const std::uint16_t child = arena_.allocate(largest, 0).segment;
        arena_.set_owner(child, child);
        create_psp(child, largest, terminate_address, command_tail);
        memory.write_block(child, com_load_offset, file);
        const auto sp = std::uint16_t(largest >= 0x1000 ? 0xFFFE - 2 : largest * 16 - 4);
        memory.write16(child, sp, 0);
        return ProgramStart{child, FarPtr{com_load_offset, child}, FarPtr{sp, child}};
    }

    auto header = read_exe_header(file);
    if (auto* reason = std::get_if<std::string>(&header)) {
        load_refusal_ = std::move(*reason);
        return dos_error::invalid_format;
    }
    const ExeProgram& program = std::get<ExeProgram>(header);
    const std::uint32_t module_and_psp = psp::paragraphs + program.module_paragraphs();
    if (module_and_psp + program.min_extra_paragraphs > largest) return dos_error::insufficient_memory;
    const auto paragraphs =
        std::uint16_t(std::min<std::uint32_t>(largest, module_and_psp + program.max_extra_paragraphs));
    if (auto outside = exe_stack_outside(program, paragraphs - psp::paragraphs)) {
        load_refusal_ = std::move(*outside);
        return dos_error::invalid_format;
    }
    const std::uint16_t child = arena_.allocate(paragraphs, 0).segment;
    arena_.set_owner(child, child);
    create_psp(child, paragraphs, terminate_address, command_tail);
    const auto start_seg = std::uint16_t(child + psp::paragraphs);
    std::vector<std::uint8_t> image(program.load_module.begin(), program.load_module.end());
    apply_relocations(program, image, start_seg);
    memory.write_linear(std::uint32_t(start_seg) * 16, image);
    return ProgramStart{child, FarPtr{program.ip, std::uint16_t(start_seg + program.cs)},
                        FarPtr{program.sp, std::uint16_t(start_seg + program.ss)}};
}

}  // namespace platform
