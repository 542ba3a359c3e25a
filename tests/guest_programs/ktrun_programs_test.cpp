// Programs bound to KTRUN by the loader stub, written in 8086 assembly with
// ktrun.inc: every run-time operation is a service called by number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "installer/ktrun_image.hpp"
#include "installer/loader_stub.hpp"
#include "platform/devices/card_slot.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/dos/dos.hpp"
#include "support/nasm.hpp"
#include "support/palmtop.hpp"

using test_support::assemble;
using test_support::Palmtop;

namespace {
// The program text between the header and the tables; `tables` holds the
// DATA table, the constants (from the label `constants`) and the data image.
std::string ktrun_program(const std::string& code, const std::string& constants, const std::string& data) {
    // The code is entered right after reset_run_state and must run off its own end to reach the
    // two closing services, so handlers placed inside it have to be jumped over. A zero byte
    // stands at constants itself, so the first constant has offset 1 from that label. All pieces
    // form one nasm source: the labels used here cannot be defined again by a caller.
    return R"(
        cpu 8086
        org 100h
%include "ktrun.inc"
        ktrun_program data_table, constants, data_image, data_end, 400h
        ktrun 43h                       ; reset_run_state
)" + code + R"(
        ktrun 52h                       ; check_no_resume
        ktrun 15h                       ; end_program
data_table:
        dw 0FFFFh
constants:
        db 0
)" + constants + R"(
        align 16
data_image:
)" + data + R"(
data_end:
)";
}

struct ProgramRun {
    std::uint16_t return_code = 0;
    std::string transcript;
    // Read after the guest has ended, to tell whether the card is still mapped.
    bool card_mapped_after = false;
};

// Runs the program with the library resident, or with KTRUN.RUN on card A:
// for the loader stub to find; drive C: on `drive` when given.
enum class Library { resident, on_card };
// The order matters: the card and the drive go into the configuration before the machine is built
// from it, GUEST.COM is added before it is run by its bare name, and KTRUN is run first only for
// Library::resident.
ProgramRun run_ktrun(const std::string& source, const std::filesystem::path& drive = {},
                     Library library = Library::resident) {
    platform::MachineConfig config;
    config.drive_c = drive;
    if (library == Library::on_card) {
        config.card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(256, 64 * 1024));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a ProgramRun.
        EXPECT_TRUE(config.card->add_file("KTRUN.RUN", installer::ktrun_image()));
    }
    Palmtop palmtop(config);
    palmtop.machine->dos().add_builtin_file("GUEST.COM", assemble(source));
    if (library == Library::resident) palmtop.run("KTRUN");
    // Everything printed up to here, KTRUN's own output included, is cut off below, so the tests
    // compare only the text of GUEST.
    const std::size_t banner_end = palmtop.machine->transcript().size();
    ProgramRun run;
    run.return_code = palmtop.run("GUEST");
    run.transcript = palmtop.transcript().substr(banner_end);
    run.card_mapped_after = palmtop.machine->card_slot().mapping() != platform::CardSlot::nothing_mapped;
    return run;
}

// Takes the first nasm block of the README, so that the published example is itself what gets
// assembled. An unreadable file gives an empty text and so ends in the same sentence as a README
// without a block.
std::string readme_example() {
    std::ifstream readme(std::string(KT_TEST_DATA_DIR) + "/../../README.md");
    const std::string text{std::istreambuf_iterator<char>(readme), {}};
    const auto start = text.find("```nasm\n");
    if (start == std::string::npos) return "the README has no example";
    // 8 is the length of the opening fence: three backticks, the four letters of nasm and the
    // newline.
    const auto body = start + 8;
    // Without a closing fence the count becomes larger than the rest of the text, and substr then
    // stops at the end.
    return text.substr(body, text.find("```", body) - body);
}
}  // namespace

// Operands travel on the number stack, and SI or AX names the variable or the integer to push. The
// product 2.125 * 3 is stored in total and pushed again for each use. fp_div divides the top by
// the value beneath it, so price is pushed before total; the other order would give a third
// instead of 3.
TEST(KtrunPrograms, NumbersOnTheRealStackAndPrintUsing) {
    const ProgramRun run = run_ktrun(ktrun_program(R"(
        mov si, ktrun_data(price)
        ktrun 91h                       ; push_double price
        mov ax, 3
        ktrun 8Eh                       ; push_int 3
        ktrun 9Ah                       ; fp_mul
        mov si, ktrun_data(total)
        ktrun 95h                       ; store_double total
        mov si, format - constants
        ktrun 24h                       ; push_string_const
        ktrun 54h                       ; using_set_format
        mov si, ktrun_data(total)
        ktrun 91h
        ktrun 55h                       ; using_number
        ktrun 38h                       ; print_str
        ktrun 0Eh                       ; print_newline
        mov si, ktrun_data(price)
        ktrun 91h
        mov si, ktrun_data(total)
        ktrun 91h
        ktrun 9Bh                       ; fp_div: the top (total) by the next (price)
        ktrun 35h                       ; print_number
)",
                                                   R"(
format: db 17, "total: ###.## EUR"
)",
                                                   R"(
price:  dq 2.125
total:  dq 0.0
)"));
    EXPECT_EQ(run.return_code, 0);
    // 2.125 and 6.375 are exact in binary, so 6.375 is a true tie at two decimals and goes up to
    // 6.38. The field ###.## is six wide, which puts two spaces before 6.38 besides the one in the
    // format. print_number sets a space on both sides of the 3.
    EXPECT_EQ(run.transcript, "total:   6.38 EUR\r\n 3 ") << "6.375 rounded for the format; 6.375 / 2.125 = 3";
}

// Strings are pushed in reading order: the left part before the right for the concatenation, the
// searched text before the pattern for instr. The variable is pushed anew for each operation. len
// and instr leave their answer in AX, exactly where push_int takes it, so nothing may change AX
// between the two calls. The byte in front of each constant is its length and has to be kept in
// step with the text.
TEST(KtrunPrograms, Strings) {
    const ProgramRun run = run_ktrun(ktrun_program(R"(
        mov si, hello - constants
        ktrun 24h                       ; push_string_const
        mov si, world - constants
        ktrun 24h
        ktrun 0Dh                       ; string_concat
        ktrun 8Dh                       ; ucase
        mov si, ktrun_data(greeting)
        ktrun 4Ah                       ; assign_string greeting$
        mov si, ktrun_data(greeting)
        ktrun 22h                       ; push_string_var
        ktrun 38h                       ; print_str
        mov si, ktrun_data(greeting)
        ktrun 22h
        mov ax, 3
        ktrun 87h                       ; right$(greeting$, 3)
        ktrun 38h
        mov si, ktrun_data(greeting)
        ktrun 22h
        ktrun 67h                       ; len
        ktrun 8Eh                       ; push_int
        ktrun 35h                       ; print_number
        mov si, ktrun_data(greeting)
        ktrun 22h
        mov si, wor - constants
        ktrun 24h
        ktrun 64h                       ; instr(greeting$, "WOR")
        ktrun 8Eh
        ktrun 35h
)",
                                                   R"(
hello:  db 5, "hello"
world:  db 6, " world"
wor:    db 3, "WOR"
)",
                                                   R"(
greeting: dw 0, 0                       ; a string descriptor: length, body
)"));
    EXPECT_EQ(run.return_code, 0);
    // HELLO WORLD has 11 characters, and WOR begins at the 7th, behind five letters and a space.
    EXPECT_EQ(run.transcript, "HELLO WORLD" "RLD" " 11 " " 7 ");
}

TEST(KtrunPrograms, AnErrorTrappedByOnErrorAndResumed) {
    const ProgramRun run = run_ktrun(ktrun_program(R"(
        ktrun 2Ah                       ; on_error_goto handler
        dw handler
        mov word [0024h], 100           ; line_number: line 100 begins
        mov ax, 10
        xor bl, bl
        div bl                          ; the processor's division fault: error 11
resume_next:
        mov si, resumed - constants
        ktrun 24h
        ktrun 38h
        jmp done
handler:
        mov ax, [002Ah]                 ; error_number (ERR)
        ktrun 8Eh
        ktrun 35h
        mov ax, [0026h]                 ; error_line (ERL)
        ktrun 8Eh
        ktrun 35h
        ktrun 44h                       ; resume
        jmp resume_next
done:
)",
                                                   R"(
resumed: db 7, "resumed"
)",
                                                   ""));
    EXPECT_EQ(run.return_code, 0);
    // Both numbers bring a space on each side, hence the two spaces between 11 and 100.
    EXPECT_EQ(run.transcript, " 11  100 resumed");
}

// The file passes through both directions: written on channel 1, closed, opened again on channel 2
// and read. OPEN takes the name beneath the mode on the string stack. The channel is stored in the
// word at 00CCh ahead of each OPEN, PRINT # and LINE INPUT #, while CLOSE takes it in AX. LINE
// INPUT # leaves its string on the stack, from where service 4Ah moves it into read_back.
TEST(KtrunPrograms, AFileWrittenOnDriveCAndReadBack) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto drive = std::filesystem::temp_directory_path() / ("kt-guest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(drive);
    const ProgramRun run = run_ktrun(ktrun_program(R"(
        mov si, file_name - constants
        ktrun 24h
        mov si, for_output - constants
        ktrun 24h
        mov word [00CCh], 1             ; current_channel
        xor ax, ax
        ktrun 2Dh                       ; OPEN "O", #1, "C:GUEST.TXT"
        mov si, line - constants
        ktrun 24h
        mov word [00CCh], 1
        ktrun 3Ah                       ; PRINT #1, the line
        mov word [00CCh], 1
        ktrun 10h                       ; print_file_newline
        mov ax, 1
        ktrun 07h                       ; CLOSE #1
        mov si, file_name - constants
        ktrun 24h
        mov si, for_input - constants
        ktrun 24h
        mov word [00CCh], 2
        xor ax, ax
        ktrun 2Dh                       ; OPEN "I", #2, "C:GUEST.TXT"
        mov word [00CCh], 2
        ktrun 21h                       ; LINE INPUT #2
        mov si, ktrun_data(read_back)
        ktrun 4Ah
        mov ax, 2
        ktrun 07h
        mov si, ktrun_data(read_back)
        ktrun 22h
        ktrun 38h
)",
                                                   R"(
file_name:  db 11, "C:GUEST.TXT"
for_output: db 1, "O"
for_input:  db 1, "I"
line:       db 20, "written by 8086 code"
)",
                                                   R"(
read_back: dw 0, 0
)"),
                                     drive);
    EXPECT_EQ(run.return_code, 0);
    // LINE INPUT # drops the line end, so the text comes back without the \r\n that the file
    // holds.
    EXPECT_EQ(run.transcript, "written by 8086 code");
    // Looks at the file from the host's side, in binary, so that the two bytes of the line end are
    // compared as they were written.
    std::ifstream file(drive / "GUEST.TXT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "written by 8086 code\r\n");
    // The checks above are not fatal, so the folder is removed even when one of them fails.
    std::filesystem::remove_all(drive);
}

// A register value is pushed first and service 42h then gets the register's number in AX. After
// the interrupt REG(1) holds the AX that came back, so it is set anew before the second call.
// Function 25h wants the handler's segment in DS, which is why CS is copied there for that one
// call and the program's DS restored before the next service.
TEST(KtrunPrograms, RegistersAndCallInterrupt) {
    const ProgramRun run = run_ktrun(ktrun_program(R"(
        mov ax, 3000h
        ktrun 8Eh
        mov ax, 1
        ktrun 42h                       ; REG 1 (AX) = 3000h
        mov ax, 21h
        ktrun 01h                       ; CALL INTERRUPT 21h: the DOS version
        mov ax, 1
        ktrun 6Fh                       ; REG(1)
        ktrun 8Eh
        ktrun 35h
        push ds                         ; a handler of our own on vector F0h: AX + BX
        push cs
        pop ds
        mov dx, add_registers
        mov ax, 25F0h
        int 21h
        pop ds
        mov ax, 40
        ktrun 8Eh
        mov ax, 1
        ktrun 42h                       ; REG 1 = 40
        mov ax, 2
        ktrun 8Eh
        mov ax, 2
        ktrun 42h                       ; REG 2 (BX) = 2
        mov ax, 0F0h
        ktrun 01h
        mov ax, 1
        ktrun 6Fh
        ktrun 8Eh
        ktrun 35h
        jmp done
add_registers:
        add ax, bx
        iret
done:
)",
                                                   "", ""));
    EXPECT_EQ(run.return_code, 0);
    // DOS gives the major version in AL and the minor one in AH: 11 * 256 + 2 = 2818.
    EXPECT_EQ(run.transcript, " 2818  42 ") << "version 2.11 in AX (0B02h), and 40 + 2";
}

// The same source runs both ways and must print the same; with Library::on_card nothing has made
// the library resident, so the stub has to fetch it from KTRUN.RUN.
TEST(KtrunPrograms, TheExampleOfTheReadme) {
    for (const Library library : {Library::resident, Library::on_card}) {
        const ProgramRun run = run_ktrun(readme_example(), {}, library);
        EXPECT_EQ(run.return_code, 0);
        EXPECT_EQ(run.transcript, "2 ^ 10 =  1024 \r\n") << (library == Library::on_card ? "from the card" : "");
        EXPECT_FALSE(run.card_mapped_after) << "program end gave the card mapping back";
    }
}

TEST(KtrunPrograms, BeginWithTheStubEveryProgramHas) {
    // Whatever processor the program's source names, ktrun.inc lays down the bytes the library's programs carry.
    for (const std::string cpu : {"", "cpu 8086", "cpu 386"}) {
        std::string source = readme_example();
        // This check also catches a README without an example, since the sentence returned in its
        // place does not name a processor.
        const auto named = source.find("cpu 8086");
        ASSERT_NE(named, std::string::npos);
        // The empty replacement leaves the source without a cpu line, so nasm's default applies.
        source.replace(named, 8, cpu);
        const std::vector<std::uint8_t> image = assemble(source);
        std::vector<std::uint8_t> expected = installer::loader_stub_bytes();
        // The service number 2Fh is a byte in the code right behind the interrupt instruction.
        expected.insert(expected.end(), {0xCD, 0x62, 0x2F});  // int 62h, start_program
        // Fatal on purpose: the comparison below reads as many bytes from image as expected has,
        // so a shorter image must not get that far.
        ASSERT_GE(image.size(), expected.size()) << cpu;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin())) << cpu;
    }
}
