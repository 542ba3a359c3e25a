// Processes: the PSP, EXEC, program end (with or without staying resident)
// and the prompt.  A child runs inside the EXEC call; its end unwinds to that
// EXEC, which continues the parent at the terminate address in the child's
// PSP (normally right behind the parent's int 21h).
#include <cctype>

#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/dos/dos_path.hpp"
#include "platform/dos/shell_layout.hpp"
#include "platform/machine.hpp"

namespace platform {

namespace {
constexpr std::uint8_t stayed_resident = 3;
}  // namespace

std::uint16_t Dos::create_psp(std::uint16_t block_seg, std::uint16_t paragraphs, FarPtr terminate_address,
                              FarPtr command_tail) {
    Memory& memory = machine_.memory();
    memory.fill(block_seg, 0, 0x100, 0);
    memory.write8(block_seg, 0x00, 0xCD);  // int 20h
    memory.write8(block_seg, 0x01, 0x20);
    memory.write16(block_seg, psp::memory_top, std::uint16_t(block_seg + paragraphs));
    memory.write_far(block_seg, psp::terminate_address, terminate_address);
    memory.write_far(block_seg, psp::ctrl_break_address, machine_.vector(0x23));
    memory.write_far(block_seg, psp::critical_error_address, machine_.vector(0x24));
    memory.write16(block_seg, psp::parent_psp, current_psp_);
    files_->give_standard_handles(block_seg);
    memory.write8(block_seg, 0x50, 0xCD);    // int 21h, retf
    memory.write8(block_seg, 0x51, 0x21);
    memory.write8(block_seg, 0x52, 0xCB);
    memory.fill(block_seg, 0x5D, 11, ' ');  // the two empty FCBs
    memory.fill(block_seg, 0x6D, 11, ' ');
    const std::uint8_t length = std::min<std::uint8_t>(memory.read8(command_tail.segment, command_tail.offset), 126);
    memory.write8(block_seg, psp::command_tail, length);
    for (std::uint8_t i = 0; i < length; ++i)
        memory.write8(block_seg, std::uint16_t(psp::command_tail + 1 + i),
                      memory.read8(command_tail.segment, std::uint16_t(command_tail.offset + 1 + i)));
    memory.write8(block_seg, std::uint16_t(psp::command_tail + 1 + length), 0x0D);
    return block_seg;
}

void Dos::exec() {
    Registers& r = machine_.regs();
    Memory& memory = machine_.memory();
    const std::string name = read_asciiz(r.ds, r.dx);
    const FarPtr command_tail = memory.read_far(r.es, std::uint16_t(r.bx + 2));
    // No program reaches beyond conventional memory: a file is read no further
    // than one byte behind it, enough to refuse a larger one however large it is.
    const auto file = read_file(name, std::size_t(machine_.config().memory_end_seg) * 16 + 1);
    if (!file) return set_result(dos_error::file_not_found);
    const FarPtr return_address = memory.read_far(r.ss, r.sp);  // the parent's int 21h frame
    const auto loaded = load_program(*file, return_address, command_tail);
    if (const auto* error = std::get_if<std::uint16_t>(&loaded)) return set_result(*error);
    const ProgramStart start = std::get<ProgramStart>(loaded);
    const std::uint16_t child = start.psp;

    const std::uint16_t parent = current_psp_;
    const FarPtr parent_stack{r.sp, r.ss};
    memory.write_far(parent, psp::saved_stack, parent_stack);
    machine_.set_vector(0x22, return_address);
    current_psp_ = child;

    r.cs = start.entry.segment;
    r.ip = start.entry.offset;
    r.ss = start.stack.segment;
    r.sp = start.stack.offset;
    r.ds = r.es = child;
    r.ax = r.bx = r.cx = r.dx = r.si = r.di = r.bp = 0;
    r.flags = flag::fixed_ones | flag::interrupt;
    try {
        machine_.run();
        throw MachineFault("a program returned to the host without ending");
    } catch (const ProgramTermination& ended) {
        if (ended.psp_seg != child) throw;
    }

    // Back in the parent: its stack as at the int 21h, the frame taken off.
    const FarPtr resume = memory.read_far(child, psp::terminate_address);
    current_psp_ = parent;
    r.ss = parent_stack.segment;
    r.sp = parent_stack.offset;
    machine_.pop16();
    machine_.pop16();
    r.flags = std::uint16_t((machine_.pop16() & ~flag::carry) | flag::fixed_ones);
    r.cs = resume.segment;
    r.ip = resume.offset;
    r.ds = r.es = parent;
    frame_consumed_ = true;
}

void Dos::terminate(std::uint8_t code, std::uint8_t kind) {
    if (current_psp_ == shell_psp_) throw MachineFault("the DOS prompt itself asked to end");
    Memory& memory = machine_.memory();
    const std::uint16_t ending = current_psp_;
    machine_.set_vector(0x22, memory.read_far(ending, psp::terminate_address));
    machine_.set_vector(0x23, memory.read_far(ending, psp::ctrl_break_address));
    machine_.set_vector(0x24, memory.read_far(ending, psp::critical_error_address));
    if (kind != stayed_resident) {
        arena_.release_owned_by(ending);
        files_->close_process_files(ending);
    }
    return_code_ = std::uint16_t(code | (kind << 8));
    throw ProgramTermination{ending};
}

std::optional<std::string> Dos::command_file(const std::string& command) {
    const std::string name = dos_upper_case(command);
    const auto last_separator = name.find_last_of("\\:");
    const std::string base = last_separator == std::string::npos ? name : name.substr(last_separator + 1);
    // A bare name is looked for as a .COM file first, then as an .EXE file, as the prompt does.
    const std::vector<std::string> candidates =
        base.find('.') == std::string::npos ? std::vector<std::string>{name + ".COM", name + ".EXE"}
                                            : std::vector<std::string>{name};
    for (const std::string& candidate : candidates)
        if ((candidate.ends_with(".COM") || candidate.ends_with(".EXE")) && read_file(candidate, 2)) return candidate;
    return std::nullopt;
}

std::uint16_t Dos::run_command(const std::string& command, const std::string& tail) {
    const std::optional<std::string> file = command_file(command);
    if (!file) {
        echo("Bad command or file name\r\n");
        return 1;
    }
    const std::string& name = *file;

    Registers& r = machine_.regs();
    Memory& memory = machine_.memory();
    const std::uint16_t shell = shell_psp_;
    const std::string name_z = name.substr(0, 0x7F);
    memory.fill(shell, shell_layout::name_offset, 0x80, 0);
    memory.write_block(shell, shell_layout::name_offset,
                       std::span(reinterpret_cast<const std::uint8_t*>(name_z.data()), name_z.size()));
    // The prompt passes the words behind the name with their leading blank, as DOS does.
    const std::string tail_text = (tail.empty() ? std::string{} : " " + tail).substr(0, 126);
    memory.write8(shell, shell_layout::tail_offset, std::uint8_t(tail_text.size()));
    memory.write_block(shell, std::uint16_t(shell_layout::tail_offset + 1),
                       std::span(reinterpret_cast<const std::uint8_t*>(tail_text.data()), tail_text.size()));
    memory.write8(shell, std::uint16_t(shell_layout::tail_offset + 1 + tail_text.size()), 0x0D);
    const std::uint16_t block = shell_layout::parameter_block_offset;
    memory.write16(shell, block, 0);
    memory.write_far(shell, std::uint16_t(block + 2), FarPtr{shell_layout::tail_offset, shell});
    memory.write_far(shell, std::uint16_t(block + 6), FarPtr{0xFFFF, 0xFFFF});
    memory.write_far(shell, std::uint16_t(block + 10), FarPtr{0xFFFF, 0xFFFF});

    r.ss = shell;
    r.sp = shell_layout::stack_top;
    r.ds = shell;
    r.dx = shell_layout::name_offset;
    r.es = shell;
    r.bx = block;
    r.ax = 0x4B00;
    machine_.call_interrupt(0x21);
    if (r.carry())
        throw std::runtime_error("cannot start " + command + ": " +
                                 (r.ax == dos_error::invalid_format && !load_refusal_.empty()
                                      ? load_refusal_
                                      : "DOS error " + std::to_string(r.ax)));
    return std::uint8_t(return_code_);
}

}  // namespace platform
