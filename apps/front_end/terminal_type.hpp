#pragma once
// Whether the terminal database knows a terminal type.  Asked on its own,
// before curses takes the terminal: a failed newterm keeps what it allocated.

namespace apps {

bool terminal_type_known(const char* type, int output_fd);

}  // namespace apps
