/*
 * Carries out DOS file functions for an emulated program. A call records the process and the
 * caller's registers, flushes a write still buffered for another file, then runs the one function
 * its number selects. A handle indexes the table in the process's PSP, and the byte found there
 * indexes a system file table shared by the processes; an opened file's entry goes free when its
 * last reference is released. Names resolve against one current directory per drive. A critical
 * error runs the interrupt 24h handler, whose answer becomes a retry, a success, a failure or the
 * end of the program.
 */
#include "platform/dos/dos_files.hpp"

#include <algorithm>

#include "platform/devices/card_slot.hpp"
#include "platform/devices/clock.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform/machine.hpp"

namespace platform {

namespace {
// Lies beyond the 40 system file entries, so the range checks in file_of and release_handle reject
// an unused handle without a separate test.
constexpr std::uint8_t no_file = 0xFF;
constexpr std::size_t standard_files = 3;  // CON, AUX, PRN: never closed
constexpr std::size_t longest_name = 127;

std::uint8_t drive_number(char drive) { return std::uint8_t(drive - 'A'); }
}  // namespace

DosFiles::DosFiles(Machine& machine, std::filesystem::path drive_c_root)
    : machine_(machine), memory_(machine.memory()), drive_c_(std::move(drive_c_root)), drive_a_(machine.card_slot()) {
    // The order fixes the indexes 0, 1 and 2 that give_standard_handles writes into a PSP. Entry
    // 1, which handle 3 refers to, behaves as the null device.
    const DeviceName standard[standard_files] = {DeviceName::console, DeviceName::null, DeviceName::printer};
    for (std::size_t k = 0; k < standard_files; ++k) {
        system_files_[k].device = standard[k];
        system_files_[k].access = 2;
        // This one reference is held for good: release_handle returns before counting down on
        // these entries, so give_standard_handles need not count up.
        system_files_[k].references = 1;
    }
}

DosFiles::Outcome DosFiles::call(std::uint8_t function, std::uint16_t psp) {
    psp_ = psp;
    entry_ = machine_.regs();
    // The lookup goes through psp_, so it has to follow the assignment above. A handle that is not
    // open gives null, and begin_call then flushes whatever file was written last.
    SystemFile* const written = function == 0x40 ? file_of(entry_.bx) : nullptr;
    begin_call(written);
    Outcome outcome;
    switch (function) {
    case 0x1A: outcome = set_transfer_area(); break;
    case 0x39: outcome = make_directory(); break;
    case 0x3A: outcome = remove_directory(); break;
    case 0x3B: outcome = change_directory(); break;
    case 0x3C: outcome = create_file(); break;
    case 0x3D: outcome = open_file(); break;
    case 0x3E: outcome = close_file(); break;
    case 0x3F: outcome = read_file_handle(); break;
    case 0x40: outcome = write_file_handle(written); break;
    case 0x41: outcome = delete_file(); break;
    case 0x42: outcome = seek(); break;
    case 0x44: outcome = device_information(); break;
    case 0x4E: outcome = find_first(); break;
    case 0x4F: outcome = find_next(); break;
    case 0x56: outcome = rename_file(); break;
    case 0x68: outcome = commit_file(); break;
    default: outcome.error = dos_error::invalid_function; break;
    }
    machine_.card_slot().sync_window();
    return outcome;
}

void DosFiles::give_standard_handles(std::uint16_t psp) {
    Memory& memory = machine_.memory();
    memory.fill(psp, handle_table, handles_per_process, no_file);
    const std::uint8_t standard[] = {0, 0, 0, 1, 2};  // stdin, stdout, stderr on CON; AUX; PRN
    memory.write_block(psp, handle_table, standard);
}

// release_handle finds the handle table through psp_, so the ending process is put there for the
// loop and the former one restored afterwards. Dropping the transfer area lets a later process at
// the same segment start with the default again.
void DosFiles::close_process_files(std::uint16_t psp) {
    const std::uint16_t current = psp_;
    psp_ = psp;
    for (std::uint16_t handle = 0; handle < handles_per_process; ++handle) release_handle(handle);
    psp_ = current;
    transfer_areas_.erase(psp);
}

// Any failure along the way, from a bad name to a failed open, gives the same empty answer. The
// result is cut to what the read delivered, so it may be shorter than both the file size and
// `at_most`.
std::optional<std::vector<std::uint8_t>> DosFiles::read_file(const std::string& dos_name, std::size_t at_most) {
    const auto name = parse_dos_name(dos_name, 'C', [this](char d) -> const Drive::Path& { return current_directory(d); });
    const auto field = dos_name_field(name.value.name);
    Drive* on = drive(name.value.drive);
    if (name.error || !field || !on) return std::nullopt;
    auto opened = on->open(name.value.with(*field), false);
    if (opened.error) return std::nullopt;
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(opened.value->size(), at_most));
    bytes.resize(opened.value->read(0, bytes));
    return bytes;
}

void DosFiles::inject_critical_error(char drive, std::uint8_t code, unsigned times) {
    // Leaving before the map is touched keeps an empty queue out of it; critical_condition takes
    // the front of any queue it finds without checking.
    if (times == 0) return;
    auto& queue = injected_critical_[char(drive & ~0x20)];
    for (unsigned k = 0; k < times; ++k) queue.push_back(code);
}

DosFiles::FileName DosFiles::file_name_at(std::uint16_t segment, std::uint16_t offset) {
    FileName file;
    const auto name = name_at(segment, offset);
    const auto field = name.error ? std::nullopt : dos_name_field(name.value.name);
    Drive* on = name.error ? nullptr : drive(name.value.drive);
    if (name.error || !field || !on) {
        file.error = name.error ? name.error : dos_error::path_not_found;
        return file;
    }
    file.drive_letter = name.value.drive;
    file.drive = on;
    file.field = *field;
    file.path = name.value.with(*field);
    return file;
}

Drive::Outcome<DosName> DosFiles::name_at(std::uint16_t segment, std::uint16_t offset) const {
    std::string text;
    // The terminator is tested before the length, so 127 characters followed by a zero byte pass
    // and a 128th character fails. The offset wraps within its segment at 16 bits.
    for (std::size_t i = 0;; ++i) {
        const std::uint8_t c = machine_.memory().read8(segment, std::uint16_t(offset + i));
        if (c == 0) break;
        if (i == longest_name) return {dos_error::path_not_found, {}};
        text += char(c);
    }
    return parse_dos_name(text, 'C', [this](char d) -> const Drive::Path& { return current_directory(d); });
}

Drive* DosFiles::drive(char letter) {
    if (letter == 'C') return &drive_c_;
    if (letter == 'A') return &drive_a_;
    return nullptr;
}

const Drive::Path& DosFiles::current_directory(char letter) const {
    // Static because a reference is returned: a drive with no recorded directory is at its root,
    // which is the empty path.
    static const Drive::Path root;
    const auto found = current_directories_.find(letter);
    return found == current_directories_.end() ? root : found->second;
}

// An injected fault comes before the card's own state and is used up by each check. After two
// injected faults on C:, a handler that answers retry is called twice, and the third check lets
// the operation run.
std::optional<std::uint8_t> DosFiles::critical_condition(const Request& request) {
    if (!injected_critical_.empty()) {
        const auto injected = injected_critical_.find(request.drive);
        if (injected != injected_critical_.end()) {
            const std::uint8_t code = injected->second.front();
            injected->second.pop_front();
            if (injected->second.empty()) injected_critical_.erase(injected);
            return code;
        }
    }
    if (request.drive == 'A') {
        const MemoryCard* card = machine_.card_slot().card();
        if (!card) return critical_code::not_ready;
        if (request.writing && card->write_protected()) return critical_code::write_protected;
    }
    return std::nullopt;
}

// Calls the interrupt 24h handler with AH describing the error, AL the drive and DI the code. AH
// starts at 1Eh (06h + 08h + 10h); a data write that may be ignored makes it 3Fh, and a device
// adds 80h.
DosFiles::Answer DosFiles::raise_critical_error(std::uint8_t code, std::uint8_t drive_number, bool writing,
                                                bool device, bool ignore_allowed) {
    constexpr std::uint8_t data_area = 0x06, fail_allowed = 0x08, retry_allowed = 0x10, ignore_ok = 0x20;
    const Registers kept = machine_.regs();
    // The handler finds the caller's registers as they were at int 21h behind its own frame (AX first).
    for (const std::uint16_t word : {entry_.es, entry_.ds, entry_.bp, entry_.di, entry_.si, entry_.dx, entry_.cx,
                                     entry_.bx, entry_.ax})
        machine_.push16(word);
    Registers& r = machine_.regs();
    std::uint8_t flags = std::uint8_t(data_area | fail_allowed | retry_allowed);
    if (writing) flags |= 0x01;
    if (ignore_allowed) flags |= ignore_ok;
    if (device) flags |= 0x80;
    r.set_ah(flags);
    r.set_al(drive_number);
    r.di = code;
    r.bp = layout::rom_seg;  // BP:SI would name the device driver; there is none to look at
    r.si = 0;
    machine_.call_interrupt(0x24);
    const std::uint8_t answer = r.al();
    // AL has to be read before this, as the whole register set is replaced. No pops match the nine
    // pushes above; the saved registers bring the stack pointer back.
    machine_.regs() = kept;
    switch (answer) {
    // A handler may answer ignore even where the flags did not offer it; that counts as fail.
    case 0: return ignore_allowed ? Answer::ignore : Answer::fail;
    case 1: return Answer::retry;
    case 2: return Answer::abort;
    default: return Answer::fail;
    }
}

// An empty result makes guarded_by_checks loop and test the drive again. Ignore returns error 0
// though the operation never ran, so a caller that must tell the two apart passes `ignored`.
std::optional<DosFiles::Outcome> DosFiles::answer_critical_error(const Request& request, std::uint8_t code,
                                                                 bool* ignored) {
    switch (raise_critical_error(code, drive_number(request.drive), request.writing, false, request.ignore_allowed)) {
    case Answer::retry:
        return std::nullopt;
    case Answer::ignore:
        if (ignored) *ignored = true;
        return Outcome{};
    case Answer::abort:
        return Outcome{0, true};
    case Answer::fail:
        break;
    }
    return Outcome{dos_error::failed_on_critical_error, false};
}

// The buffer grows but never shrinks. The span holds until the next use of the buffer, which may
// overwrite the bytes or move them.
std::span<std::uint8_t> DosFiles::transfer_buffer(std::uint16_t count) {
    if (transfer_.size() < count) transfer_.resize(count);
    return std::span(transfer_).first(count);
}

std::span<const std::uint8_t> DosFiles::copied_caller_bytes(std::uint16_t segment, std::uint16_t offset,
                                                            std::uint16_t count) {
    const std::span<std::uint8_t> copy = transfer_buffer(count);
    machine_.memory().read_block(segment, offset, copy);
    return copy;
}

std::optional<std::uint16_t> DosFiles::free_handle() const {
    for (std::uint16_t handle = 0; handle < handles_per_process; ++handle)
        if (machine_.memory().read8(psp_, std::uint16_t(handle_table + handle)) == no_file) return handle;
    return std::nullopt;
}

std::optional<std::size_t> DosFiles::free_system_file() const {
    for (std::size_t k = standard_files; k < system_files_.size(); ++k)
        if (system_files_[k].references == 0) return k;
    return std::nullopt;
}

// Both searches are dereferenced unchecked, so the caller must have made sure that each finds
// something. In a new process with no other files open, the first file gets handle 5 and system
// file 3, since handles 0 to 4 and entries 0 to 2 are taken.
std::uint16_t DosFiles::open_handle(SystemFile entry) {
    const std::uint16_t handle = *free_handle();
    const std::size_t index = *free_system_file();
    entry.references = 1;
    system_files_[index] = std::move(entry);
    machine_.memory().write8(psp_, std::uint16_t(handle_table + handle), std::uint8_t(index));
    return handle;
}

// The handle must be below 20, as it is not checked here. The PSP byte is cleared first, so the
// handle ends up free even when it was unused, names a standard device, or shares an entry that
// stays open.
void DosFiles::release_handle(std::uint16_t handle) {
    const std::uint8_t index = machine_.memory().read8(psp_, std::uint16_t(handle_table + handle));
    machine_.memory().write8(psp_, std::uint16_t(handle_table + handle), no_file);
    if (index < standard_files || index >= system_files_.size() || system_files_[index].references == 0) return;
    SystemFile& file = system_files_[index];
    if (--file.references > 0) return;
    // DOS stamps a file with the date and time of its close when it was written.
    if (file.file && file.written) {
        file.file->stamp(dos_stamp(machine_.clock().now()));
        file.file->commit();
    }
    // Resetting the entry destroys the open file and sets the reference count to 0, which is what
    // free_system_file looks for. A last_written_ still pointing here does no harm, because
    // begin_call tests the entry's file first.
    file = SystemFile{};
}

// FarPtr takes the offset first: for a PSP at 1234h the default is 1234:0080.
FarPtr DosFiles::transfer_area() const {
    const auto found = transfer_areas_.find(psp_);
    return found == transfer_areas_.end() ? FarPtr{0x0080, psp_} : found->second;
}

}  // namespace platform
