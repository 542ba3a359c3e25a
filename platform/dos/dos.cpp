/*
 * Sets up DOS on the machine and answers its interrupts. The constructor chooses the folder for
 * drive C:, points the vectors at host routines and builds the prompt's process, which must exist
 * before programs can run under it. From then on handle() picks the work by AH: file calls go to
 * DosFiles, memory calls to the arena, and the rest to other methods of Dos. They take their
 * arguments from the machine's registers and leave their answers there, while set_result() reports
 * errors through carry and AX.
 */
#include "platform/dos/dos.hpp"
#include "platform/dos/dos_path.hpp"
#include "platform/dos/shell_layout.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/card_volume.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/interrupt_frame.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

namespace {
// mkdtemp writes the unique name over the X characters in place, so the pattern has to be a string
// that can be changed, and afterwards it holds the folder's real path.
std::filesystem::path make_temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "palmtop-c-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder for drive C:");
    return pattern;
}
}  // namespace

Dos::Dos(Machine& machine)
    : machine_(machine), arena_(machine.memory(), layout::first_mcb_seg, machine.config().memory_end_seg) {
    // Without a configured folder, drive C: is a temporary one. The path is remembered in its own
    // member because the destructor deletes that folder and must never touch a configured one.
    if (machine.config().drive_c.empty()) temporary_drive_c_ = make_temporary_folder();
    files_ = std::make_unique<DosFiles>(machine, temporary_drive_c_.empty() ? machine.config().drive_c
                                                                           : temporary_drive_c_);
    machine.set_vector(0x21, machine.add_rom_routine(rom_entry::dos_int21, "DOS (int 21h)",
                                                     [this](Machine& m) { handle(m); }));
    machine.set_vector(0x20, machine.add_rom_routine(rom_entry::dos_int20, "DOS program end (int 20h)",
                                                     [this](Machine&) { terminate(0, 0); }));
    // The default handler does nothing, so after a Ctrl-C the call returns and the console read
    // starts over. A program can put its own handler in the vector.
    machine.set_vector(0x23, machine.add_rom_routine(rom_entry::dos_ctrl_break, "Ctrl-Break (DOS default)",
                                                     [](Machine&) {}));
    // The default critical-error answer is "fail" (AL = 3).
    machine.set_vector(0x24, machine.add_rom_routine(rom_entry::dos_critical_error, "critical error (DOS default)",
                                                     [](Machine& m) { m.regs().set_al(3); }));

    // The prompt is the root process: it owns its block and is its own parent.
    const auto shell = arena_.allocate(shell_layout::paragraphs, 0);
    shell_psp_ = shell.segment;
    // The owner to record is the block's own segment, which is known only once it is allocated. So
    // it is allocated for owner 0 and given to itself here.
    arena_.set_owner(shell_psp_, shell_psp_);
    create_psp(shell_psp_, shell_layout::paragraphs, machine.stop_address(), FarPtr{shell_layout::tail_offset, shell_psp_});
    machine.memory().write16(shell_psp_, psp::parent_psp, shell_psp_);
    current_psp_ = shell_psp_;
    // The byte lies in the prompt's block, in the machine's memory, because drive_data() hands
    // programs a pointer to it.
    media_byte_ = FarPtr{shell_layout::media_byte_offset, shell_psp_};
}

Dos::~Dos() {
    if (!temporary_drive_c_.empty()) {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system failure; an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(temporary_drive_c_, ignored);
    }
}

void Dos::add_builtin_file(const std::string& name, std::vector<std::uint8_t> bytes) {
    // Keys are kept in upper case, as read_file() looks them up. Adding a name again replaces its
    // bytes.
    builtin_files_[dos_upper_case(name)] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> Dos::read_file(const std::string& dos_name, std::size_t at_most) {
    // Drives come first, so a file found there hides a built-in one of the same name.
    if (auto on_drive = files_->read_file(dos_name, at_most)) return on_drive;
    // The built-in files answer a name without drive or path.
    const std::string name = dos_upper_case(dos_name);
    if (name.find_first_of(":\\/") != std::string::npos) return std::nullopt;
    const auto builtin = builtin_files_.find(name);
    if (builtin == builtin_files_.end()) return std::nullopt;
    const auto& bytes = builtin->second;
    // The length is cut to what exists: a file of 40 bytes read with at_most 100 gives 40.
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at_most)));
}

void Dos::handle(Machine& machine) {
    // Cleared for each call, since set_result() does nothing once it is set.
    frame_consumed_ = false;
    const std::uint8_t function = machine.regs().ah();
    switch (function) {
    case 0x02:
    case 0x09:
        console_function(function);
        return;
    case 0x01: case 0x06: case 0x07: case 0x08: case 0x0A: case 0x0B: case 0x0C:
        console_input(function);
        return;
    case 0x25:
    case 0x35:
        vector_function(function);
        return;
    case 0x30:
        version();
        return;
    case 0x44:
        device_control();
        return;
    case 0x1C:
        drive_data();
        return;
    case 0x2A: case 0x2B: case 0x2C: case 0x2D:
        date_time_function(function);
        return;
    case 0x1A:
    case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F:
    case 0x40: case 0x41: case 0x42: case 0x4E: case 0x4F: case 0x56: case 0x68: {
        const DosFiles::Outcome outcome = files_->call(function, current_psp_);
        // terminate() does not return, so an aborted call never reaches set_result().
        if (outcome.abort) terminate(0, 2);
        set_result(outcome.error);
        return;
    }
    // The block is resized to DX paragraphs before the program ends, as this is the memory that
    // stays resident. No return follows here or at 4Ch because terminate() does not come back.
    case 0x31:
        arena_.resize(current_psp_, machine.regs().dx);
        terminate(machine.regs().al(), 3);
    case 0x48:
    case 0x49:
    case 0x4A:
        memory_function(function);
        return;
    case 0x4B:
        exec();
        return;
    case 0x4C:
        terminate(machine.regs().al(), 0);
    case 0x4D:
        machine.regs().ax = return_code_;
        set_result(0);
        return;
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "%02Xh", function);
        not_provided(text);
    }
    }
}

// Carry goes into the flags the caller gets back. AX is written on failure alone, so a result
// already there survives success, such as the segment from 48h.
void Dos::set_result(std::uint16_t error) {
    if (frame_consumed_) return;
    set_returned_flag(machine_, flag::carry, error != 0);
    if (error) machine_.regs().ax = error;
}

// Stops at the zero byte or after `limit` characters, so text without an end cannot run on.
// Offsets wrap within the segment.
std::string Dos::read_asciiz(std::uint16_t segment, std::uint16_t offset, std::size_t limit) const {
    std::string text;
    for (std::size_t i = 0; i < limit; ++i) {
        const std::uint8_t c = machine_.memory().read8(segment, std::uint16_t(offset + i));
        if (c == 0) break;
        text += char(c);
    }
    return text;
}

void Dos::output_character() {
    Registers& r = machine_.regs();
    machine_.console_output(r.dl());
    r.set_al(r.dl());
}

void Dos::console_function(std::uint8_t function) {
    Registers& r = machine_.regs();
    if (function == 0x02) return output_character();
    // 09h: the text at DS:DX up to "$"; a string without one stops at the segment's end.
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
        const std::uint8_t c = machine_.memory().read8(r.ds, std::uint16_t(r.dx + i));
        if (c == '$') break;
        machine_.console_output(c);
    }
    r.set_al('$');
}

bool Dos::console_output_in_place(std::span<const std::uint8_t> text) {
    if (text.empty()) return true;
    // This must be settled before any output: on false the caller makes the calls itself, and
    // bytes already written would appear twice.
    if (!machine_.call_host_routine_in_place(0x21, rom_entry::dos_int21, text.size())) return false;
    machine_.console_output(text);
    // the registers the last call leaves
    Registers& r = machine_.regs();
    r.set_ah(0x02);
    r.set_dl(text.back());
    r.set_al(text.back());
    return true;
}

void Dos::drive_data() {
    Registers& r = machine_.regs();
    // Drive 0 means the default drive and is answered as C:, number 3.
    const std::uint8_t drive = r.dl() == 0 ? 3 : r.dl();
    // A card whose boot record gives no sector size has no drive data to give.
    MemoryCard* card = machine_.card_slot().card();
    if (drive == 1 && card && card->bytes_per_sector() != 0) {
        // Sectors per cluster: clusters of 1024 bytes with sectors of 512 give 2. The condition
        // above keeps the divisor from being zero.
        r.set_al(std::uint8_t(card->geometry().cluster_bytes / card->bytes_per_sector()));
        r.cx = card->bytes_per_sector();
        r.dx = std::uint16_t(CardVolume(*card).cluster_count());
        machine_.memory().write8(media_byte_.segment, media_byte_.offset, card->bytes()[0x15]);
    } else if (drive == 3) {
        // Drive C: is a host folder with no clusters of its own, so fixed figures are given: 4
        // sectors of 512 bytes make clusters of 2048, and FFFFh of them come to just under 128 MB.
        r.set_al(4);
        r.cx = 512;
        r.dx = 0xFFFF;
        machine_.memory().write8(media_byte_.segment, media_byte_.offset, 0xF8);
    } else {
        // On failure only AL changes; DS and BX keep the caller's values.
        r.set_al(0xFF);
        return;
    }
    r.ds = media_byte_.segment;
    r.bx = media_byte_.offset;
}

void Dos::memory_function(std::uint8_t function) {
    Registers& r = machine_.regs();
    MemoryArena::Outcome outcome;
    switch (function) {
    case 0x48:
        outcome = arena_.allocate(r.bx, current_psp_);
        if (outcome.error == 0) r.ax = outcome.segment;
        break;
    case 0x49:
        outcome.error = arena_.release(r.es);
        break;
    default:
        outcome = arena_.resize(r.es, r.bx);
        break;
    }
    // BX tells the caller the largest block it could have, so it can ask again for that much.
    // Other errors leave BX alone.
    if (outcome.error == dos_error::insufficient_memory) r.bx = outcome.largest;
    set_result(outcome.error);
}

}  // namespace platform
