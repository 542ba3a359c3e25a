// Programs bound to KTRUN by the loader stub, written in 8086 assembly with
// ktrun.inc: every run-time operation is a service called by number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dos/dos.hpp"
#include "support/nasm.hpp"
#include "support/palmtop.hpp"

using test_support::assemble;
using test_support::Palmtop;

namespace {
// The program text between the header and the tables; `tables` holds the
// DATA table, the constants (from the label `constants`) and the data image.
std::string ktrun_program(const std::string& code, const std::string& constants, const std::string& data) {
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
};

// Runs the program with the library resident, drive C: on `drive` when given.
ProgramRun run_ktrun(const std::string& source, const std::filesystem::path& drive = {}) {
    platform::MachineConfig config;
    config.drive_c = drive;
    Palmtop palmtop(config);
    palmtop.machine->dos().add_builtin_file("GUEST.COM", assemble(source));
    palmtop.run("KTRUN");
    const std::size_t banner_end = palmtop.machine->transcript().size();
    ProgramRun run;
    run.return_code = palmtop.run("GUEST");
    run.transcript = palmtop.transcript().substr(banner_end);
    return run;
}
}  // namespace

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
    EXPECT_EQ(run.transcript, "total:   6.38 EUR\r\n 3 ") << "6.375 rounded for the format; 6.375 / 2.125 = 3";
}
