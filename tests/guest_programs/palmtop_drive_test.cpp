// `palmtop` runs programs that the tests assembled into a host folder given
// as drive C:, a .COM and an .EXE with a relocation, by their bare names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/command.hpp"
#include "support/nasm.hpp"

using test_support::app_command;
using test_support::assemble;
using test_support::run_command_line;

namespace {
void write_program(const std::filesystem::path& path, const std::string& source) {
    const std::vector<std::uint8_t> bytes = assemble(source);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

TEST(PalmtopDrive, RunsAComAndAnExeFromTheHostFolder) {
    const auto drive = std::filesystem::temp_directory_path() / ("kt-programs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);
    write_program(drive / "HELLO.COM", R"(
        cpu 8086
        org 100h
        mov dx, greeting
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
greeting: db "hello from a .COM", 13, 10, "$"
)");
    // An .EXE as a linker would write it: the header, and a module whose
    // code finds its data segment through a relocated word.
    write_program(drive / "GREET.EXE", R"(
        cpu 8086
header: db "MZ"
        dw (file_end - $$) % 512, (file_end - $$ + 511) / 512
        dw 1                    ; relocations
        dw 2                    ; header paragraphs
        dw 10h, 0FFFFh          ; extra paragraphs: at least, at most
        dw 4, 100h              ; SS (relative), SP
        dw 0, 0, 0              ; checksum, IP, CS (relative)
        dw relocations - header, 0
relocations:
        dw 1, 0                 ; the immediate word of the first mov, in the module's segment 0
        times 32 - ($ - $$) db 0
module:
        mov ax, 2               ; the data's paragraph in the module, made a segment by the relocation
        mov ds, ax
        mov dx, greeting - data
        mov ah, 09h
        int 21h
        mov ax, 4C2Ah
        int 21h
        times 20h - ($ - module) db 0
data:
greeting: db "hello from an .EXE", 13, 10, "$"
file_end:
)");
    const auto result = run_command_line(app_command("palmtop") + " --headless --transcript - --drive C=" +
                                         drive.string() + " HELLO GREET");
    EXPECT_EQ(result.exit_code, 42) << "the .EXE's return code, the last one";
    EXPECT_EQ(result.output, "hello from a .COM\r\nhello from an .EXE\r\n");
    std::filesystem::remove_all(drive);
}
