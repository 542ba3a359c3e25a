#pragma once
// The services of the screen, the printer, graphics and the keyboard.
namespace runtime {
class Runtime;
}

namespace runtime::console {

// text screen and cursor
void cls(Runtime& runtime);                 // 08h
void print_comma(Runtime& runtime);         // 0Ah
void print_newline(Runtime& runtime);       // 0Eh
void locate(Runtime& runtime);              // 11h
void set_cursor_visible(Runtime& runtime);  // 12h
void print_number(Runtime& runtime);        // 35h
void print_str(Runtime& runtime);           // 38h
void tab(Runtime& runtime);                 // 4Bh
void trace_line(Runtime& runtime);          // 51h
void csrlin(Runtime& runtime);              // 5Bh
void pos(Runtime& runtime);                 // 6Eh
void screen_char(Runtime& runtime);         // 71h

// printer
void lprint_comma(Runtime& runtime);    // 0Bh
void lprint_newline(Runtime& runtime);  // 0Fh
void lprint_number(Runtime& runtime);   // 36h
void lprint_str(Runtime& runtime);      // 39h
void lprint_tab(Runtime& runtime);      // 4Ch

// graphics
void circle(Runtime& runtime);       // 04h
void line(Runtime& runtime);         // 1Fh
void pset(Runtime& runtime);         // 3Bh
void screen_mode(Runtime& runtime);  // 48h
void point(Runtime& runtime);        // 6Dh

// keyboard and line input
void input_prompt(Runtime& runtime);  // 1Dh
void line_input(Runtime& runtime);    // 20h
void input_number(Runtime& runtime);  // 30h
void input_string(Runtime& runtime);  // 31h
void instat(Runtime& runtime);        // 63h
void inkey(Runtime& runtime);         // 7Ch
void input_chars(Runtime& runtime);   // 7Dh

}  // namespace runtime::console
