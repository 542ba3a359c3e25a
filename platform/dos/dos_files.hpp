#pragma once
// DOS's file side: drives C: (a host folder) and A: (the memory card), the
// current directory of each, file handles (a handle table of 20 entries in
// each PSP at 18h pointing into one system file table), the disk transfer
// area and find first/next, and critical errors: before a drive is touched,
// a missing card (drive not ready), a write-protected card, or a fault a test
// injected raises interrupt 24h as DOS does, and the handler's answer
// (ignore, retry, abort, fail) decides what happens.
//
// Functions: 1Ah, 39h-3Fh, 40h-42h, 44h 00h, 4Eh, 4Fh, 56h, 68h.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/card_drive.hpp"
#include "platform/dos/dos_name.hpp"
#include "platform/dos/dos_path.hpp"
#include "platform/dos/host_folder_drive.hpp"
#include "platform/memory.hpp"
#include "platform/registers.hpp"

namespace platform {

class Machine;

namespace critical_code {
constexpr std::uint8_t write_protected = 0x00;
constexpr std::uint8_t not_ready = 0x02;
constexpr std::uint8_t data_error = 0x04;  // a media error: the data read back is bad
constexpr std::uint8_t sector_not_found = 0x08;
constexpr std::uint8_t out_of_paper = 0x09;
constexpr std::uint8_t write_fault = 0x0A;
}  // namespace critical_code

class DosFiles {
public:
    static constexpr std::uint16_t handle_table = 0x18;  // in the PSP
    static constexpr std::uint16_t handles_per_process = 20;
    static constexpr std::size_t system_files = 40;

    DosFiles(Machine& machine, std::filesystem::path drive_c_root);

    struct Outcome {
        std::uint16_t error = 0;  // the DOS error code; carry set when nonzero
        bool abort = false;       // the critical-error handler chose to end the program
    };
    Outcome call(std::uint8_t function, std::uint16_t psp);
    // Function 40h as host code would call it through interrupt 21h (AH =
    // 40h, the other registers loaded), made without the interrupt when the
    // call would come straight to this DOS and back and the handle is a file
    // on drive C, where no critical error can come between (a handler of
    // interrupt 24h would find the call's frame on the stack).  Then the
    // file, the registers, FLAGS and the frame below the stack are as the
    // call leaves them, and the answer is true; false, changing nothing, when
    // the call must be made.
    bool write_in_place(std::uint16_t psp);

    // Handles 0 to 4 (CON, CON, CON, AUX, PRN) of a new process.
    void give_standard_handles(std::uint16_t psp);
    // Every handle of an ending process is closed.
    void close_process_files(std::uint16_t psp);
    // A file's first `at_most` bytes, for EXEC (no critical errors: a file that cannot be read is not there).
    std::optional<std::vector<std::uint8_t>> read_file(const std::string& dos_name, std::size_t at_most);

    HostFolderDrive& drive_c() { return drive_c_; }

    // Test faults.  The next `times` requests that touch `drive` raise critical error `code`.
    void inject_critical_error(char drive, std::uint8_t code, unsigned times = 1);
    // The next `count` writes of one byte or more write nothing and report 0 bytes written.
    void inject_zero_byte_writes(unsigned count) { zero_byte_writes_ = count; }

private:
    enum class Answer { ignore, retry, abort, fail };
    struct SystemFile {
        std::unique_ptr<OpenFile> file;  // null for a device
        DeviceName device = DeviceName::none;
        char drive = 0;
        std::uint8_t access = 0;  // 0 read, 1 write, 2 read and write
        std::uint32_t position = 0;
        bool written = false;
        unsigned references = 0;
    };
    struct Search {
        std::uint16_t id = 0;
        std::vector<DirectoryEntry> matches;
    };
    // A request on a drive after its critical-error checks.  `writing` picks the write-protect
    // check; ignore is allowed for reads and writes of data only, as DOS allows it.
    struct Request {
        char drive = 0;
        bool writing = false;
        bool ignore_allowed = false;
    };

    // What every call does first: the buffered writes of another file than
    // `written` (the file a write goes to, else null) are made.  (Inline: every
    // write made in place begins so.)
    void begin_call(SystemFile* written) {
        // Writes through a handle may wait in a buffer while more writes to it
        // follow; anything else sees them done (so one buffer waits at a time,
        // and only the file the call before wrote can hold it).
        if (last_written_ && last_written_ != written && last_written_->file) last_written_->file->flush();
        last_written_ = written;
    }

    // 39h..56h, one member per function.
    Outcome set_transfer_area();
    Outcome make_directory();
    Outcome remove_directory();
    Outcome change_directory();
    Outcome create_file();
    Outcome open_file();
    Outcome close_file();
    Outcome read_file_handle();
    Outcome write_file_handle(SystemFile* file);  // the file of BX, or null
    // The write of `data` to a file (not a device) at its position, AX the bytes written.
    Outcome write_to_file(SystemFile& file, std::span<const std::uint8_t> data);
    // Its last step, once the drive's checks have passed: the bytes on the
    // file, its position past them, AX their count.  (Inline: the write made in
    // place is this step alone.)
    [[gnu::always_inline]] void put_on_file(SystemFile& file, std::span<const std::uint8_t> data);
    Outcome delete_file();
    Outcome seek();
    Outcome device_information();  // 44h 00h
    Outcome find_first();
    Outcome find_next();
    Outcome rename_file();
    Outcome commit_file();

    // The name at DS:DX (or ES:DI), parsed; path not found when it runs over 127 characters.
    Drive::Outcome<DosName> name_at(std::uint16_t segment, std::uint16_t offset) const;
    // A file's name at segment:offset, resolved to its drive and its path
    // there; path not found for a bad name or drive.
    struct FileName {
        std::uint16_t error = 0;
        char drive_letter = 'C';
        Drive* drive = nullptr;
        std::string field;  // the last component as an 11-byte name field
        Drive::Path path;
    };
    FileName file_name_at(std::uint16_t segment, std::uint16_t offset);
    Drive* drive(char letter);
    const Drive::Path& current_directory(char letter) const;
    // Runs `operation` (answering a DOS error code) once the drive's critical-error checks
    // pass, retrying as the handler asks.  An ignored error leaves the operation undone and
    // reports success with `ignored` set.
    // (Inline up to its loop: a write made in place goes straight on.)
    template <class Operation>
    [[gnu::always_inline]] Outcome guarded(const Request& request, Operation&& operation, bool* ignored = nullptr) {
        // Drive C: has no condition of its own; only an injected fault stops it.
        if (request.drive == 'C' && injected_critical_.empty()) [[likely]] return {operation(), false};
        return guarded_by_checks(request, operation, ignored);
    }
    template <class Operation>
    [[gnu::noinline]] Outcome guarded_by_checks(const Request& request, Operation& operation, bool* ignored) {
        for (;;) {
            const auto code = critical_condition(request);
            if (!code) return {operation(), false};
            if (const auto decided = answer_critical_error(request, *code, ignored)) return *decided;
        }
    }
    std::optional<std::uint8_t> critical_condition(const Request& request);
    bool critical_error_injected(char drive) const {
        return !injected_critical_.empty() && injected_critical_.contains(drive);
    }
    // Interrupt 24h for a request; nothing when the handler asks for a retry.
    std::optional<Outcome> answer_critical_error(const Request& request, std::uint8_t code, bool* ignored);
    Answer raise_critical_error(std::uint8_t code, std::uint8_t drive_number, bool writing, bool device,
                                bool ignore_allowed);
    Outcome device_write(SystemFile& file, std::span<const std::uint8_t> data, std::uint16_t& written);
    // The bytes at `from` of the caller's memory, in a buffer kept between calls.
    std::span<std::uint8_t> transfer_buffer(std::uint16_t count);
    // The caller's `count` bytes at segment:offset where nothing can change
    // them before they are used: in emulated memory itself where they wrap
    // nowhere, else copied into the transfer buffer.
    std::span<const std::uint8_t> caller_bytes(std::uint16_t segment, std::uint16_t offset, std::uint16_t count) {
        if (const std::uint8_t* at = memory_.contiguous_bytes(segment, offset, count)) [[likely]]
            return {at, count};
        return copied_caller_bytes(segment, offset, count);
    }
    std::span<const std::uint8_t> copied_caller_bytes(std::uint16_t segment, std::uint16_t offset, std::uint16_t count);

    // Handles.
    std::optional<std::uint16_t> free_handle() const;
    std::optional<std::size_t> free_system_file() const;
    std::uint16_t open_handle(SystemFile entry);  // a free handle and system file must exist
    // (Inline: every write made in place looks its handle up.)
    SystemFile* file_of(std::uint16_t handle) {
        if (handle >= handles_per_process) return nullptr;
        const std::uint8_t index = memory_.read8(psp_, std::uint16_t(handle_table + handle));
        if (index >= system_files_.size() || system_files_[index].references == 0) return nullptr;
        return &system_files_[index];
    }
    void release_handle(std::uint16_t handle);

    FarPtr transfer_area() const;
    void fill_transfer_area(const Search& search, std::uint16_t next_index);

    Machine& machine_;
    Memory& memory_;  // the machine's
    std::uint16_t psp_ = 0;
    Registers entry_;  // the caller's registers at int 21h
    HostFolderDrive drive_c_;
    CardDrive drive_a_;
    std::map<char, Drive::Path> current_directories_;
    std::vector<SystemFile> system_files_ = std::vector<SystemFile>(system_files);
    SystemFile* last_written_ = nullptr;  // the entry the last call wrote through (its file may hold a buffer)
    std::map<std::uint16_t, FarPtr> transfer_areas_;  // by PSP; PSP:0080h when none was set
    std::deque<Search> searches_;                      // the recent ones, found again by their id
    std::uint16_t next_search_id_ = 1;
    std::map<char, std::deque<std::uint8_t>> injected_critical_;  // only drives with faults waiting
    unsigned zero_byte_writes_ = 0;
    std::vector<std::uint8_t> transfer_;
};

}  // namespace platform
