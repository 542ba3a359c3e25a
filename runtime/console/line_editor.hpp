#pragma once
// The line editor behind INPUT and LINE INPUT.
namespace runtime {
class Runtime;
}

namespace runtime::console {

// Reads one typed line into line_buffer (at most 255 characters and a 0
// byte), sets line_length and line_ptr, and shows the cursor while the line
// is typed.  Backspace and cursor left erase the last character, Esc all of
// them, Enter ends the line; the editor writes no line end itself.
void read_line(Runtime& runtime);

}  // namespace runtime::console
