#include "apps/front_end/terminal_type.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>  // its macros (lines, columns, tab...) stay in this file

namespace apps {

bool terminal_type_known(const char* type, int output_fd) {
    int found = 0;
    if (setupterm(type, output_fd, &found) != OK) return false;
    del_curterm(cur_term);
    return found == 1;
}

}  // namespace apps
