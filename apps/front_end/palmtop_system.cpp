/*
 * Builds an emulated machine from the parsed options and runs command lines on it. The constructor
 * goes through machine_config, which attaches drive C:, the printer, the serial line and the card,
 * and throws before a machine exists when one of its checks fails. Command lines are first split
 * by commands() into program and tail, then run() hands them to the machine in order. Card changes
 * reach the host through sync_card, which a caller must ask for after the run.
 */
#include "apps/front_end/palmtop_system.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "apps/front_end/builtin_programs.hpp"
#include "installer/ktrun_image.hpp"
#include "platform/devices/memory_card.hpp"
#include "platform/devices/serial_file_pair.hpp"
#include "platform/devices/serial_loopback.hpp"
#include "platform/devices/serial_pty.hpp"
#include "platform/dos/dos.hpp"

namespace apps {

namespace {
// --serial pty | loop | IN,OUT: what COM1's line is connected to.
std::shared_ptr<platform::SerialBackend> serial_line(const std::string& choice) {
    // Null leaves COM1 without a backend.
    if (choice.empty()) return nullptr;
    if (choice == "loop") return std::make_shared<platform::SerialLoopback>();
    if (choice == "pty") {
        auto pty = std::make_shared<platform::SerialPty>();
        std::fprintf(stderr, "serial port COM1: connected to %s\n", pty->path().c_str());
        return pty;
    }
    // The split is at the first comma, so a,b,c gives the input a and the output b,c. An empty
    // half, as in ",x" or "x,", is a usage error.
    const auto comma = choice.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == choice.size())
        throw UsageError("--serial takes pty, loop or IN,OUT, not " + choice);
    return std::make_shared<platform::SerialFilePair>(choice.substr(0, comma), choice.substr(comma + 1));
}

platform::MachineConfig machine_config(const Options& options) {
    platform::MachineConfig config;
    config.keyboard_layout = options.keyboard_layout;
    config.transcript_bytes = 0;  // --transcript listens to the console itself
    // A missing folder would leave every file of drive C: "path not found" for the whole run.
    if (!options.drive_c.empty() && !std::filesystem::is_directory(options.drive_c))
        throw std::runtime_error("cannot use " + options.drive_c + " as drive C: it is no folder");
    config.drive_c = options.drive_c;
    config.printer_file = options.printer;
    config.serial = serial_line(options.serial);
    using Access = platform::CardImage::Access;
    // This has to come before the library step, which looks at config.card to decide whether it
    // must supply a card of its own.
    if (!options.card.empty())
        config.card = platform::MemoryCard::open(
            options.card, options.card_read_only ? Access::read_only : Access::read_write,
            [](const std::string& warning) { std::fprintf(stderr, "warning: %s\n", warning.c_str()); });
    // A KTRUN.RUN already on the card wins: the && skips the add when the file can be read, and a
    // failure is raised only when the add itself is refused.
    if (options.library_on_card) {
        if (!config.card)
            config.card = std::make_shared<platform::MemoryCard>(platform::MemoryCard::formatted(512, 128 * 1024));
        // Only what the programs write is the user's: the library put there for this run is not.
        if (!config.card->read_file("KTRUN.RUN") &&
            !config.card->add_file_for_this_run("KTRUN.RUN", installer::ktrun_image()))
            throw std::runtime_error("no room for KTRUN.RUN on the card");
    }
    return config;
}
}  // namespace

// The library and the programs are both constructed from *machine_, so machine_ has to stay
// declared first in the class: members are initialized in declaration order and destroyed in
// reverse.
PalmtopSystem::PalmtopSystem(const Options& options, const calculator::Resume& resume)
    : machine_(std::make_unique<platform::Machine>(machine_config(options))),
      library_(*machine_),
      programs_(*machine_) {
    add_builtin_programs(programs_, resume);
}

// Leading blanks and those between name and tail are dropped, while trailing ones stay in the
// tail: "  DIR  /W " gives "DIR" and "/W ".
std::vector<PalmtopSystem::Command> PalmtopSystem::commands(const std::vector<std::string>& lines) {
    std::vector<Command> commands;
    for (const std::string& line : lines) {
        const auto name_start = line.find_first_not_of(" \t");
        if (name_start == std::string::npos) continue;  // an empty line at the prompt runs nothing
        // A search that finds nothing returns npos, which min turns into the line's length. For
        // "DIR" both ends become 3, and substr(3) is a valid empty tail.
        const auto name_end = std::min(line.find_first_of(" \t", name_start), line.size());
        const auto tail_start = std::min(line.find_first_not_of(" \t", name_end), line.size());
        commands.push_back({line.substr(name_start, name_end - name_start), line.substr(tail_start)});
    }
    return commands;
}

void PalmtopSystem::sync_card() const {
    const auto& card = machine_->config().card;
    if (!card) return;
    card->sync();
    if (const std::string failure = card->image_failure(); !failure.empty()) throw std::runtime_error(failure);
}

// Each return code replaces the one before, so an earlier program's failure does not stop the
// later ones. An empty list returns 0.
std::uint16_t PalmtopSystem::run(const std::vector<Command>& commands) {
    std::uint16_t return_code = 0;
    for (const Command& command : commands) return_code = machine_->run_command(command.program, command.tail);
    return return_code;
}

}  // namespace apps
