#pragma once
// A test program on a palmtop whose drive C: is a temporary folder the test
// can look into: its definition, its body, and the BASIC error that ended it.
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

#include "basic/error_trapping.hpp"
#include "basic/files.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace files_test {

inline std::filesystem::path make_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "palmtop-files-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
}

struct FileProgram {
    std::filesystem::path base = make_folder();
    std::filesystem::path drive = base / "drive";
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition;
    basic::ErrorHandler handler;

    explicit FileProgram(std::shared_ptr<platform::MemoryCard> card = nullptr, basic::ProgramRegions regions = {},
                         std::shared_ptr<platform::SerialBackend> serial = nullptr)
        : palmtop(config(std::move(card), std::move(serial))),
          definition("T.COM", regions),
          handler(definition.error_handler()) {}
    ~FileProgram() {
        palmtop.machine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    platform::MachineConfig config(std::shared_ptr<platform::MemoryCard> card,
                                   std::shared_ptr<platform::SerialBackend> serial) {
        std::filesystem::create_directories(drive);
        platform::MachineConfig c;
        c.drive_c = drive;
        c.card = std::move(card);
        c.serial = std::move(serial);
        return c;
    }

    // Runs the body (with `tail` as its command tail); answers the error number its fatal
    // report shows (0 when it ended normally).
    int run(std::function<void(basic::Basic&)> body, const std::string& tail = "") {
        palmtop.programs.add(definition, [body = std::move(body)](basic::Basic& b) {
            body(b);
            b.call(0x15);
        });
        palmtop.run("KTRUN");
        const std::size_t before = palmtop.transcript().size();
        palmtop.machine->run_command("T", tail);
        std::smatch found;
        const std::string output = palmtop.transcript().substr(before);
        return std::regex_search(output, found, std::regex("Error (\\d+)")) ? std::stoi(found[1]) : 0;
    }

    basic::String text(std::string_view value) { return basic::string_constant(definition, value); }

    // ON ERROR around one statement: the error it raised (0 for none); the program goes on behind it.
    int trap(basic::Basic& b, const std::function<void()>& statement) {
        basic::on_error_goto(b, handler);
        int number = 0;
        basic::trap_errors(handler, statement, [&] {
            number = basic::err(b);
            basic::resume(b);
        });
        basic::on_error_goto_0(b);
        return number;
    }

    std::string file(const std::string& name) const {
        std::ifstream in(drive / name, std::ios::binary);
        if (!in) return "(missing)";
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(drive / name, std::ios::binary) << bytes;
    }
};

inline double number(const basic::Basic& b, basic::DoubleVar variable) {
    std::uint64_t bits = 0;
    for (int k = 7; k >= 0; --k) bits = bits << 8 | b.byte(std::uint16_t(variable.offset + k));
    return std::bit_cast<double>(bits);
}

}  // namespace files_test
