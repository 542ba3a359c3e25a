#pragma once
// The legend of the calculator's keys for a front end: which key to type for
// what, built from the key lists of the running edition and its current
// layer, and from the keymap the front end types through.  It knows nothing
// of how a front end shows it (lines beside the LCD, buttons to click).
#include <cstdint>
#include <string>
#include <vector>

#include "calculator/edition.hpp"
#include "calculator/pc_keymap.hpp"

namespace calculator {

struct LegendSetting {
    const Edition* edition = &edition_201;
    std::int16_t layer = 0;  // the calculator's key layer: 0 normal, 1 statistics
    Keymap keymap = Keymap::pc;
    std::uint8_t layout_code = 0;  // the palmtop's keyboard: 0 English, anything else German
};

struct LegendKey {
    std::string label;     // the key to type, as shown (UTF-8): "F1", "z", "]"
    std::string notation;  // the same key in the key notation of --keys: "{F1}", "z", "]"
    std::string action;    // what it does, in a few characters
};

struct LegendGroup {
    std::string title;
    std::vector<LegendKey> keys;
};

// The groups in the order to show them: the keys of the main loop, the
// stack commands, the commands of the current layer, and the keys a US
// keyboard has not got with the way to reach them.
std::vector<LegendGroup> legend(const LegendSetting& setting);

}  // namespace calculator
