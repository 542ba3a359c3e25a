#pragma once
// What the editions of the calculator that share this code set differently:
// sizes, key lists and texts.  Edition 2.01 is described here; behaviour
// that differs in kind (dialogs on the bottom row, the error report) is
// chosen by the edition's program, not by these values.
#include <cstdint>
#include <string_view>

#include "calculator/key_tables.hpp"
#include "calculator/texts.hpp"

namespace calculator {

struct Edition {
    std::string_view program_file;
    std::int16_t max_depth = 0;
    std::int16_t stack_upper_bound = 100;  // the array has room for one level more than ever used
    std::int16_t register_upper_bound = 0;
    std::int16_t max_register_number = 0;
    std::string_view direct_keys;
    std::string_view layered_keys;
    std::string_view label_row_1;
    bool translates_keys = false;
};

inline constexpr Edition edition_201 = {
    .program_file = "STAKULUS.COM",
    .max_depth = 99,
    .stack_upper_bound = 100,
    .register_upper_bound = 46,
    .max_register_number = 45,
    .direct_keys = keys::direct_keys,
    .layered_keys = keys::layered_keys,
    .label_row_1 = texts::label_row_1,
    .translates_keys = true,
};

}  // namespace calculator
