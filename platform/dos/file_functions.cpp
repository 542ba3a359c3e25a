// Functions 3Ch create, 3Dh open, 3Eh close, 3Fh read, 40h write, 42h seek,
// 44h 00h device information.
#include "platform/devices/card_slot.hpp"
#include "platform/devices/clock.hpp"
#include "platform/devices/printer.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/machine.hpp"
#include "platform/rom_entries.hpp"

namespace platform {

namespace {
constexpr std::uint8_t printer_failure = printer_status::time_out | printer_status::io_error |
                                         printer_status::out_of_paper;

std::uint8_t printer_critical_code(std::uint8_t status) {
    if (status & printer_status::out_of_paper) return critical_code::out_of_paper;
    if (status & printer_status::io_error) return critical_code::write_fault;
    return critical_code::not_ready;
}
}  // namespace

DosFiles::Outcome DosFiles::create_file() {
    Registers& r = machine_.regs();
    const FileName name = file_name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    if (!free_handle() || !free_system_file()) return {dos_error::too_many_open_files};
    const DeviceName device = device_name(name.field);
    if (device == DeviceName::other) return {dos_error::access_denied};
    if (device != DeviceName::none) {
        r.ax = open_handle({nullptr, device, 0, 2, 0, false, 0});
        return {};
    }
    std::unique_ptr<OpenFile> created;
    const std::uint8_t attributes = r.cl();
    const Outcome outcome = guarded({name.drive_letter, true, false}, [&] {
        auto made = name.drive->create(name.path, attributes, dos_stamp(machine_.clock().now()));
        created = std::move(made.value);
        return made.error;
    });
    if (outcome.error || outcome.abort) return outcome;
    r.ax = open_handle({std::move(created), DeviceName::none, name.drive_letter, 2, 0, true, 0});
    return {};
}

DosFiles::Outcome DosFiles::open_file() {
    Registers& r = machine_.regs();
    const std::uint8_t access = r.al() & 0x07;
    if (access > 2) return {dos_error::invalid_access};
    const FileName name = file_name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    if (!free_handle() || !free_system_file()) return {dos_error::too_many_open_files};
    const DeviceName device = device_name(name.field);
    if (device == DeviceName::other) return {dos_error::access_denied};
    if (device != DeviceName::none) {
        r.ax = open_handle({nullptr, device, 0, access, 0, false, 0});
        return {};
    }
    std::unique_ptr<OpenFile> opened;
    const Outcome outcome = guarded({name.drive_letter, false, false}, [&] {
        auto found = name.drive->open(name.path, access != 0);
        opened = std::move(found.value);
        return found.error;
    });
    if (outcome.error || outcome.abort) return outcome;
    r.ax = open_handle({std::move(opened), DeviceName::none, name.drive_letter, access, 0, false, 0});
    return {};
}

DosFiles::Outcome DosFiles::close_file() {
    Registers& r = machine_.regs();
    if (!file_of(r.bx)) return {dos_error::invalid_handle};
    release_handle(r.bx);
    return {};
}

DosFiles::Outcome DosFiles::commit_file() {
    SystemFile* file = file_of(machine_.regs().bx);
    if (!file) return {dos_error::invalid_handle};
    if (file->file) file->file->commit();
    return {};
}

DosFiles::Outcome DosFiles::read_file_handle() {
    Registers& r = machine_.regs();
    SystemFile* file = file_of(r.bx);
    if (!file) return {dos_error::invalid_handle};
    if (file->access == 1) return {dos_error::access_denied};
    std::size_t got = 0;
    if (file->file) {
        const std::span<std::uint8_t> buffer = transfer_buffer(r.cx);
        bool ignored = false;
        const Outcome outcome = guarded(
            {file->drive, false, true},
            [&] {
                got = file->file->read(file->position, buffer);
                return std::uint16_t(0);
            },
            &ignored);
        if (outcome.error || outcome.abort) return outcome;
        machine_.memory().write_block(r.ds, r.dx, buffer.first(got));
        file->position += std::uint32_t(got);
    }
    // A device gives nothing to read: the console's keys are the keyboard BIOS's.
    r.ax = std::uint16_t(got);
    return {};
}

DosFiles::Outcome DosFiles::device_write(SystemFile& file, std::span<const std::uint8_t> data,
                                         std::uint16_t& written) {
    written = 0;
    for (const std::uint8_t byte : data) {
        if (file.device == DeviceName::console) machine_.console_output(byte);
        while (file.device == DeviceName::printer) {
            const std::uint8_t status = machine_.printer().print(byte);
            if (!(status & printer_failure)) break;
            const Answer answer = raise_critical_error(printer_critical_code(status), 0, true, true, true);
            if (answer == Answer::ignore) break;
            if (answer == Answer::abort) return {0, true};
            if (answer == Answer::fail) return {dos_error::failed_on_critical_error};
        }
        ++written;
    }
    return {};
}

inline void DosFiles::put_on_file(SystemFile& file, std::span<const std::uint8_t> data) {
    const std::size_t written = file.file->write(file.position, data);
    file.written = true;
    file.position += std::uint32_t(written);
    machine_.regs().ax = std::uint16_t(written);
}

DosFiles::Outcome DosFiles::write_to_file(SystemFile& file, std::span<const std::uint8_t> data) {
    Registers& r = machine_.regs();
    if (!data.empty() && zero_byte_writes_ > 0) {
        --zero_byte_writes_;
        r.ax = 0;
        return {};
    }
    bool ignored = false;
    const Outcome outcome = guarded(
        {file.drive, true, true},
        [&] {
            if (!data.empty()) {
                put_on_file(file, data);
                return std::uint16_t(0);
            }
            // Writing nothing cuts or grows the file to the current position; a
            // file that cannot grow there is a failure, not a write of nothing.
            if (!file.file->resize(file.position)) return dos_error::access_denied;
            file.written = true;
            r.ax = 0;
            return std::uint16_t(0);
        },
        &ignored);
    if (ignored) r.ax = 0;
    return outcome;
}

DosFiles::Outcome DosFiles::write_file_handle(SystemFile* file) {
    Registers& r = machine_.regs();
    if (!file) return {dos_error::invalid_handle};
    if (file->access == 0) return {dos_error::access_denied};
    const std::span<std::uint8_t> data = transfer_buffer(r.cx);
    machine_.memory().read_block(r.ds, r.dx, data);
    if (!file->file) {
        std::uint16_t written = 0;
        const Outcome outcome = device_write(*file, data, written);
        if (!outcome.error && !outcome.abort) r.ax = written;
        return outcome;
    }
    return write_to_file(*file, data);
}

bool DosFiles::write_in_place(std::uint16_t psp) {
    Registers& r = machine_.regs();
    if (r.ah() != 0x40) return false;
    psp_ = psp;
    SystemFile* const file = file_of(r.bx);
    if (!file || !file->file || file->drive != 'C' || critical_error_injected('C') ||
        !machine_.call_host_routine_in_place(0x21, rom_entry::dos_int21))
        return false;
    // What call(40h) does, without its steps that cannot matter here: the
    // caller's registers kept for a critical-error handler, the handle looked
    // up again, and the bytes copied before they go to the host.
    begin_call(file);
    // Bytes to a file that takes them, with no fault waiting: drive C's checks
    // pass at once, and the bytes go on the file as write_to_file puts them.
    Outcome outcome;
    if (file->access != 0 && r.cx != 0 && zero_byte_writes_ == 0) [[likely]]
        put_on_file(*file, caller_bytes(r.ds, r.dx, r.cx));
    else
        outcome = file->access == 0 ? Outcome{dos_error::access_denied} : write_to_file(*file, caller_bytes(r.ds, r.dx, r.cx));
    machine_.card_slot().sync_window();
    // DOS answers in the carry of the FLAGS its IRET pops, which stay in the frame below the stack.
    const bool carry = outcome.error != 0;
    const auto frame_flags = std::uint16_t(r.sp - 2);
    if (std::uint8_t* const pushed = memory_.contiguous_bytes(r.ss, frame_flags, 2)) [[likely]] {
        const std::uint16_t word = Memory::load16(pushed);
        Memory::store16(pushed, carry ? word | flag::carry : word & ~flag::carry);
    } else {
        const std::uint16_t word = memory_.read16(r.ss, frame_flags);
        memory_.write16(r.ss, frame_flags, carry ? word | flag::carry : word & ~flag::carry);
    }
    r.set_carry(carry);
    if (carry) r.ax = outcome.error;
    return true;
}

DosFiles::Outcome DosFiles::seek() {
    Registers& r = machine_.regs();
    SystemFile* file = file_of(r.bx);
    if (!file) return {dos_error::invalid_handle};
    if (r.al() > 2) return {dos_error::invalid_function};
    const auto offset = std::int32_t(std::uint32_t(r.cx) << 16 | r.dx);
    std::uint32_t base = 0;
    if (r.al() == 1) base = file->position;
    if (r.al() == 2 && file->file) base = file->file->size();
    // The pointer may point anywhere, before the start too (it wraps); reading there finds nothing.
    file->position = file->file ? std::uint32_t(base + std::uint32_t(offset)) : 0;
    r.ax = std::uint16_t(file->position);
    r.dx = std::uint16_t(file->position >> 16);
    return {};
}

DosFiles::Outcome DosFiles::device_information() {
    Registers& r = machine_.regs();
    const SystemFile* open = file_of(r.bx);
    if (!open) return {dos_error::invalid_handle};
    // Devices: bit 7, and what they are (0 console input, 1 console output,
    // 2 NUL, 4 fast console output); bit 6 no end of input yet, and for the
    // printer bit 13, output until busy.  Files: the drive (0 = A:), bit 6
    // while nothing was written.
    switch (open->device) {
    case DeviceName::console: r.dx = 0x80D3; break;
    case DeviceName::null: r.dx = 0x80C4; break;
    case DeviceName::printer: r.dx = 0xA0C0; break;
    case DeviceName::other: r.dx = 0x80C0; break;
    case DeviceName::none:
        r.dx = std::uint16_t((open->drive - 'A') | (open->written ? 0 : 0x40));
        break;
    }
    return {};
}

}  // namespace platform
