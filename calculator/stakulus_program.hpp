#pragma once
// STAKULUS.COM, the calculator edition 2.01, among a machine's built-in programs.
#include "basic/programs.hpp"

namespace calculator {

void add_stakulus(basic::Programs& programs);

}  // namespace calculator
