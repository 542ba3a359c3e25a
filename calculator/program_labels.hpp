#pragma once
// The places in the program's code that the library transfers control to:
// the targets of the command dispatch (ON k GOSUB) and the error handlers.
#include "basic/control_transfers.hpp"

namespace calculator {

namespace label {
enum : int {
    first_command = 0,  // 28 targets, one per key position of the longest list
    general_error_handler = 28,
    plot_error_handler = 29,
    count = 30,
};
}  // namespace label

inline const basic::Labels program_labels{label::count};

}  // namespace calculator
