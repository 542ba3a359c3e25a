#pragma once
// One emulated palmtop as the host commands run it: the machine configured
// from the command line, the library installed, the built-in programs on it.
#include <memory>
#include <string>
#include <vector>

#include "apps/front_end/options.hpp"
#include "basic/programs.hpp"
#include "calculator/stakulus_program.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"

namespace apps {

class PalmtopSystem {
public:
    // `resume` may put back a kept calculator when one of its editions starts.
    explicit PalmtopSystem(const Options& options, const calculator::Resume& resume = {});

    platform::Machine& machine() { return *machine_; }

    // The command lines behind the options, each as typed at the prompt: its
    // first word names the program, the rest is the command tail.
    struct Command {
        std::string program;
        std::string tail;
    };
    static std::vector<Command> commands(const std::vector<std::string>& lines);

    // Runs the commands in order; the DOS return code of the last one.
    std::uint16_t run(const std::vector<Command>& commands);

    // What the programs wrote on a card reaches its image file's medium (a card
    // made from a folder is a copy and stays one); a card that could not be
    // written is a host failure.
    void sync_card() const;

private:
    std::unique_ptr<platform::Machine> machine_;
    installer::InstalledLibrary library_;
    basic::Programs programs_;
};

}  // namespace apps
