// stakulus: the Stakulus calculator on the emulated palmtop; palmtop KTRUN STAKULUS.
#include <cstdio>

#include "apps/front_end/session.hpp"
#include "apps/version.hpp"
#include "calculator/pc_keymap.hpp"
#include "platform/devices/key_notation.hpp"

int main(int argc, char** argv) {
    using namespace apps;
    try {
        const Options options = parse_options(Command::stakulus, std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) return std::fputs(usage_text(Command::stakulus).c_str(), stdout), 0;
        if (options.version) return std::printf("stakulus %s (Stakulus 2.01 and 1.1)\n", version), 0;
        PalmtopSystem system(options);
        std::vector<PalmtopSystem::Command> commands;
        if (!options.library_on_card) commands.push_back({"KTRUN", ""});
        commands.push_back({options.edition == "1.1" ? "STAKUL11" : "STAKULUS", ""});
        // Edition 1.1 reads its keys untranslated: its keys are the PC's already.
        TerminalKeymap keymap;
        if (options.keymap_pc && options.edition != "1.1") {
            const std::uint8_t layout = options.keyboard_layout;
            keymap = [layout](std::uint16_t key) -> std::optional<std::uint16_t> {
                const auto character = std::uint8_t(key);
                if (character == 0) return std::nullopt;
                const auto palmtop = calculator::palmtop_key_for(character, layout);
                if (!palmtop || *palmtop == character) return std::nullopt;
                return platform::bios_key_for_character(*palmtop);
            };
        }
        return run_session(options, system, commands, keymap);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "stakulus: %s\n%s", error.what(), usage_text(Command::stakulus).c_str());
        return 2;
    } catch (const std::exception& failure) {
        return report_failure("stakulus", failure);
    }
}
