#pragma once
// Interrupt 21h: console output and input, drive data, vectors, version,
// memory blocks, EXEC, stay resident, exit and return codes.  Programs run as DOS processes with a PSP;
// a program file is a .COM image or an .EXE file with its MZ header.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/dos/dos_files.hpp"
#include "platform/dos/memory_arena.hpp"
#include "platform/memory.hpp"

namespace platform {

class Machine;

namespace psp {
constexpr std::uint16_t memory_top = 0x02;
constexpr std::uint16_t terminate_address = 0x0A;
constexpr std::uint16_t ctrl_break_address = 0x0E;
constexpr std::uint16_t critical_error_address = 0x12;
constexpr std::uint16_t parent_psp = 0x16;
constexpr std::uint16_t environment_seg = 0x2C;
constexpr std::uint16_t saved_stack = 0x2E;
constexpr std::uint16_t command_tail = 0x80;
constexpr std::uint16_t paragraphs = 0x10;
}  // namespace psp

class Dos {
public:
    explicit Dos(Machine& machine);
    ~Dos();

    MemoryArena& arena() { return arena_; }
    std::uint16_t current_psp() const { return current_psp_; }
    std::uint16_t shell_psp() const { return shell_psp_; }
    std::uint16_t last_return_code() const { return return_code_; }
    HostFolderDrive& drive_c() { return files_->drive_c(); }
    DosFiles& files() { return *files_; }

    // Files every machine carries without a drive (the built-in programs).
    void add_builtin_file(const std::string& name, std::vector<std::uint8_t> bytes);
    // Reads a file named as DOS would ("A:\\X.COM", "C:X.COM", "KTRUN.COM"), no more than its first `at_most` bytes.
    std::optional<std::vector<std::uint8_t>> read_file(const std::string& dos_name,
                                                       std::size_t at_most = std::numeric_limits<std::size_t>::max());

    // The program file the prompt runs for `command`: NAME.COM or else
    // NAME.EXE for a bare name, the name itself when it ends in .COM or .EXE
    // and exists; nothing for anything else (a data file is no command).
    std::optional<std::string> command_file(const std::string& command);

    // The prompt: finds the command's program file, runs it through EXEC
    // and answers the return code; a name that finds no program gets "Bad
    // command or file name" on the console and the answer 1.
    std::uint16_t run_command(const std::string& name, const std::string& tail);

    // Function 02h for each byte of `text`, as host code would call it byte
    // after byte: when every call would come straight here and back (the
    // vector leads to this DOS, the boundary lets nothing in), the bytes go to
    // the console now and the frame, flags and registers are as the last call
    // leaves them (AH = 02h, DL = AL = the last byte), and the answer is true;
    // false, doing nothing, when the calls must be made.
    bool console_output_in_place(std::span<const std::uint8_t> text);

private:
    void handle(Machine& machine);
    void console_function(std::uint8_t function);
    void output_character();  // 02h: DL to the console, AL as DOS leaves it
    void console_input(std::uint8_t function);
    void read_line();  // 0Ah
    // The next character for 01h, 06h, 07h, 08h; with `ctrl_c_breaks` a Ctrl-C calls interrupt 23h instead.
    struct ReadCharacter {
        std::uint8_t code = 0;
        bool key_without_character = false;  // the 0 or the scan code of a function or cursor key
    };
    ReadCharacter read_character(bool ctrl_c_breaks);
    bool character_waiting();
    void break_read();  // Ctrl-C: ^C on the console, then interrupt 23h
    // Interrupt `number` with AX = `ax` called for the caller, whose registers
    // are given back; answers the registers the handler left.
    Registers call_keeping_registers(std::uint8_t number, std::uint16_t ax);
    std::uint16_t wait_for_bios_key();  // interrupt 16h, 00h
    bool bios_key_waiting();            // interrupt 16h, 01h
    void echo(std::string_view text);  // on the console
    void vector_function(std::uint8_t function);  // 25h, 35h
    void device_control();                       // 44h
    void version();                              // 30h
    // A function (and subfunction) this DOS does not offer: the run ends, naming it and where it was called.
    [[noreturn]] void not_provided(const std::string& function);
    void drive_data();
    void date_time_function(std::uint8_t function);
    void memory_function(std::uint8_t function);
    void exec();
    // Where a loaded program begins: its PSP, its first instruction and its stack.
    struct ProgramStart {
        std::uint16_t psp = 0;
        FarPtr entry;
        FarPtr stack;
    };
    // A program file placed in a new block behind a new PSP, or the DOS error
    // (with `load_refusal_` saying what is wrong with a damaged .EXE header).
    std::variant<ProgramStart, std::uint16_t> load_program(std::span<const std::uint8_t> file,
                                                           FarPtr terminate_address, FarPtr command_tail);
    [[noreturn]] void terminate(std::uint8_t code, std::uint8_t kind);
    std::uint16_t create_psp(std::uint16_t block_seg, std::uint16_t paragraphs, FarPtr terminate_address,
                             FarPtr command_tail);
    std::string read_asciiz(std::uint16_t segment, std::uint16_t offset, std::size_t limit = 128) const;
    void set_result(std::uint16_t error);  // carry and AX as DOS reports a failure

    Machine& machine_;
    MemoryArena arena_;
    std::uint16_t shell_psp_ = 0;
    std::uint16_t current_psp_ = 0;
    std::uint16_t return_code_ = 0;
    bool frame_consumed_ = false;
    std::optional<std::uint8_t> pending_scan_code_;  // the second half of a key read as two characters
    std::string load_refusal_;
    std::map<std::string, std::vector<std::uint8_t>> builtin_files_;
    std::filesystem::path temporary_drive_c_;
    std::unique_ptr<DosFiles> files_;
    FarPtr media_byte_;
};

}  // namespace platform
