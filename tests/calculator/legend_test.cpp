// The legend: the keys it names for an edition, a layer and a keymap.
#include "calculator/legend.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
using calculator::Keymap;
using calculator::LegendSetting;

// What the legend says a key does, in any group; nothing when it does not name the key.
std::optional<std::string> action_of(const LegendSetting& setting, const std::string& label,
                                     const std::string& group_title = "") {
    // The first key with the label wins, so the order of the groups matters when no title is
    // given: with the PC keymap ] is named both as π and, in the group "Not on a US keyboard", as
    // "types ß", and the search without a title must meet π first.
    for (const auto& group : calculator::legend(setting)) {
        if (!group_title.empty() && group.title != group_title) continue;
        for (const auto& key : group.keys)
            if (key.label == label) return key.action;
    }
    return std::nullopt;
}

constexpr const calculator::Edition* e201 = &calculator::edition_201;
constexpr const calculator::Edition* e11 = &calculator::edition_11;
}  // namespace

// With the PC keymap a label is the character typed, so ] is π on both layouts. With the palmtop
// keymap it is the palmtop's own key, and there the layout decides. The editions differ too: fix
// is on # in one and on % in the other, which does not name # at all.
TEST(Legend, NamesTheKeysOfTheEditionLayerAndKeymap) {
    const struct {
        // Edition, layer, keymap and layout code, in this order.
        LegendSetting setting;
        std::string label;
        std::optional<std::string> action;
    } cases[] = {
        {{e201, 0, Keymap::pc, 0}, "z", "x²"},
        {{e201, 0, Keymap::pc, 0}, "y", "undrop"},
        {{e201, 1, Keymap::pc, 0}, "z", "Σ+"},
        {{e201, 1, Keymap::pc, 0}, "F", "plot"},
        {{e201, 1, Keymap::pc, 0}, "Q", std::nullopt},  // undefined in the statistics layer
        {{e201, 0, Keymap::pc, 0}, "Tab", "info"},
        {{e201, 0, Keymap::pc, 0}, "Esc", "menu"},
        {{e201, 0, Keymap::pc, 0}, "#", "fix"},
        {{e201, 0, Keymap::pc, 0}, "]", "π"},
        {{e201, 0, Keymap::pc, 1}, "]", "π"},
        {{e201, 0, Keymap::pc, 1}, "m", std::nullopt},  // a digit, not a command
        {{e11, 0, Keymap::pc, 0}, "Tab", std::nullopt},
        {{e11, 0, Keymap::pc, 0}, "Esc", "quit? Y"},
        {{e11, 0, Keymap::pc, 0}, "%", "fix"},
        {{e11, 0, Keymap::pc, 0}, "#", std::nullopt},
        {{e11, 0, Keymap::pc, 0}, "[", "chs"},
        {{e11, 1, Keymap::pc, 0}, "s", "keep pairs"},
        {{e11, 1, Keymap::pc, 0}, "z", std::nullopt},
        // The palmtop's own keys: on its English keyboard z undrops and y squares.
        {{e201, 0, Keymap::palmtop, 0}, "z", "undrop"},
        {{e201, 0, Keymap::palmtop, 0}, "y", "x²"},
        {{e201, 0, Keymap::palmtop, 0}, "]", "π"},
        {{e201, 0, Keymap::palmtop, 1}, "ß", "π"},
    };
    for (const auto& c : cases) {
        const auto& s = c.setting;
        // Two optionals are compared, so a row with std::nullopt passes only if the legend does
        // not name the key.
        EXPECT_EQ(action_of(s, c.label), c.action)
            << "key " << c.label << ", edition " << s.edition->program_file << ", layer " << s.layer << ", keymap "
            << (s.keymap == Keymap::pc ? "pc" : "palmtop") << ", layout " << int(s.layout_code);
    }
}

// The title limits the search to one group, so the ordinary meaning of the same key, such as π for
// ], cannot answer in its place. The advice depends on the keymap as well: on the palmtop's German
// layout ß is named as needing the PC keymap.
TEST(Legend, TellsHowToReachWhatAUsKeyboardLacks) {
    const struct {
        LegendSetting setting;
        std::string label;
        std::optional<std::string> action;
    } cases[] = {
        {{e201, 0, Keymap::pc, 0}, "]", "types ß"},
        {{e201, 0, Keymap::pc, 1}, "'", "types ä"},
        {{e11, 1, Keymap::pc, 0}, "[", "types ü"},
        {{e201, 0, Keymap::palmtop, 0}, "]", "types ß"},
        {{e201, 0, Keymap::palmtop, 1}, "ß", "needs --keymap pc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(action_of(c.setting, c.label, "Not on a US keyboard"), c.action)
            << c.label << " on layout " << int(c.setting.layout_code);
}
