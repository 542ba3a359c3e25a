#include "calculator/legend.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/code_page_437.hpp"

namespace calculator {

namespace {
using namespace std::string_view_literals;

// What the command at each position of the direct list does (both editions
// differ only in the keys of fix and deg/rad); the layer keys come last.
constexpr std::array<std::string_view, 14> direct_actions = {
    "undrop", "swap", "rot", "over", "pick", "clr stk", "clr reg", "π", "chs", "eex", "fix", "deg/rad", "normal", "stat",
};
constexpr std::size_t layer_keys_from = 12;

// The layered list, position by position; an empty action is a key the
// layer leaves undefined.
constexpr std::array<std::string_view, 28> layer_0_actions = {
    "add", "sub", "mul", "div", "sin", "asin", "cos", "acos", "tan", "atan", "log", "10^x", "ln", "e^x",
    "x²", "√x", "n!", "interp", "sto", "rcl", "→h", "→h.ms", "%chg", "%part", "→polar", "→rect", "1/x", "y^x",
};
constexpr std::array<std::string_view, 28> layer_1_actions = {
    "add", "sub", "mul", "div", "reg win", "", "", "", "", "", "fit win", "fit?", "x win", "y win",
    "Σ+", "Σ+ n", "ready", "", "sto", "rcl", "SD", "RG", "best fit", "plot", "x'", "y'", "Σ-", "Σ- n",
};
// Edition 1.1: its statistics layer is unfinished; beyond arithmetic only s does anything.
constexpr std::array<std::string_view, 28> unfinished_layer_1_actions = {
    "add", "sub", "mul", "div", "", "", "", "", "", "", "", "", "", "",
    "",    "",    "",    "",    "keep pairs", "", "", "", "", "", "", "", "", "",
};

bool on_us_keyboard(std::uint8_t code) { return code > 0x20 && code < 0x7F; }

std::string notation_of(std::uint8_t code) {
    if (code == '{') return "{{";
    return platform::cp437_to_utf8(code);
}

// The key a US keyboard types to have the calculator read `command`: the
// character itself where it reads so, otherwise the first that does;
// nothing when no key of a US keyboard does.
std::optional<std::uint8_t> typed_for(std::uint8_t command, const LegendSetting& s) {
    const auto reads = [&](std::uint8_t typed) {
        return command_read(typed, s.keymap, *s.edition, s.layout_code) == command;
    };
    if (on_us_keyboard(command) && reads(command)) return command;
    for (std::uint8_t typed = 0x21; typed < 0x7F; ++typed)
        if (reads(typed)) return typed;
    return std::nullopt;
}

struct Keys {
    const LegendSetting& setting;
    std::vector<LegendKey> off_us_keyboard;

    LegendKey command(std::uint8_t code, std::string_view action) {
        if (const auto typed = typed_for(code, setting)) {
            if (!on_us_keyboard(code))
                off_us_keyboard.push_back({notation_of(*typed), notation_of(*typed), "types " + platform::cp437_to_utf8(code)});
            return {notation_of(*typed), notation_of(*typed), std::string(action)};
        }
        off_us_keyboard.push_back({notation_of(code), notation_of(code), "needs --keymap pc"});
        return {notation_of(code), notation_of(code), std::string(action)};
    }
};

std::span<const std::string_view, 28> layer_actions(const LegendSetting& s) {
    if (s.layer == 0) return layer_0_actions;
    return s.edition->statistics_layer ? layer_1_actions : unfinished_layer_1_actions;
}
}  // namespace

std::vector<LegendGroup> legend(const LegendSetting& setting) {
    const Edition& edition = *setting.edition;
    LegendGroup main_loop{"Keys", {{"F1", "{F1}", "help"}}};
    if (edition.window_dialogs) {
        main_loop.keys.push_back({"Esc", "{Esc}", "menu"});
        main_loop.keys.push_back({"Tab", "{Tab}", "info"});
    } else {
        main_loop.keys.push_back({"Esc", "{Esc}", "quit? Y"});
    }
    main_loop.keys.push_back({"Enter", "{Enter}", "enter/dup"});
    main_loop.keys.push_back({"Del", "{Del}", "drop"});
    main_loop.keys.push_back({"BS", "{BS}", "rub out"});

    Keys keys{setting, {}};
    LegendGroup stack{"Stack", {}};
    LegendGroup layers{setting.layer == 0 ? "Normal layer" : "Statistics layer", {}};
    for (std::size_t k = 0; k < edition.direct_keys.size(); ++k) {
        LegendKey key = keys.command(std::uint8_t(edition.direct_keys[k]), direct_actions[k]);
        (k < layer_keys_from ? stack : layers).keys.push_back(std::move(key));
    }
    const auto actions = layer_actions(setting);
    for (std::size_t k = 0; k < edition.layered_keys.size(); ++k)
        if (!actions[k].empty()) layers.keys.push_back(keys.command(std::uint8_t(edition.layered_keys[k]), actions[k]));

    std::vector<LegendGroup> groups = {std::move(main_loop), std::move(stack), std::move(layers)};
    if (!keys.off_us_keyboard.empty()) groups.push_back({"Not on a US keyboard", std::move(keys.off_us_keyboard)});
    return groups;
}

}  // namespace calculator
