// stakulus: the Stakulus calculator on the emulated palmtop; palmtop KTRUN STAKULUS.
#include <cstdio>

#include "apps/front_end/session.hpp"
#include "apps/version.hpp"
#include "calculator/pc_keymap.hpp"
#include "platform/devices/key_notation.hpp"

namespace {
// How to reach from a PC keyboard the keys the calculator was made for.
std::vector<std::string> calculator_legend(const apps::Options& options) {
    std::vector<std::string> legend = {
        "Calculator keys",
        "F1 help   Esc menu   Tab info",
        "Enter enter/dup  Del drop",
        "\"  statistics  !  normal",
    };
    if (options.edition == "1.1") return legend;
    if (options.keymap_pc && options.keyboard_layout == 0) {
        legend.insert(legend.end(), {"]  pi   [  chs   '  eex", "keys act as they read: 0 is 0,", "y undrop, z square"});
    } else if (options.keymap_pc) {
        legend.insert(legend.end(), {"ß pi   ü chs   ä eex", "m j k l u i o: 0..6"});
    } else {
        legend.insert(legend.end(), {"palmtop keys: m j k l u i o", "type 0..6, = is Enter"});
    }
    return legend;
}
}  // namespace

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
        TerminalLook look;
        look.hold_last_screen = false;
        look.legend = calculator_legend(options);
        if (options.keymap_pc && options.edition != "1.1") {
            const std::uint8_t layout = options.keyboard_layout;
            look.keymap = [layout](std::uint16_t key) -> std::optional<std::uint16_t> {
                const auto character = std::uint8_t(key);
                if (character == 0) return std::nullopt;
                const auto palmtop = calculator::palmtop_key_for(character, layout);
                if (!palmtop || *palmtop == character) return std::nullopt;
                return platform::bios_key_for_character(*palmtop);
            };
        }
        return run_session(options, system, commands, look);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "stakulus: %s\n%s", error.what(), usage_text(Command::stakulus).c_str());
        return 2;
    } catch (const std::exception& failure) {
        return report_failure("stakulus", failure);
    }
}
