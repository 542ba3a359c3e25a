#pragma once
// The system services: date and time, directories, memory and ports, tones,
// the command tail and two small string builders.
namespace runtime {
class Runtime;
}

namespace runtime::system {

void date_str(Runtime& runtime);      // 7Ah
void set_date(Runtime& runtime);      // 13h
void time_str(Runtime& runtime);      // 8Ch
void set_time(Runtime& runtime);      // 4Eh
void chdir(Runtime& runtime);         // 03h
void mkdir(Runtime& runtime);         // 28h
void rmdir(Runtime& runtime);         // 46h
void peek(Runtime& runtime);          // 6Ch
void poke(Runtime& runtime);          // 34h
void inp(Runtime& runtime);           // 62h
void out_port(Runtime& runtime);      // 2Eh
void sound_note(Runtime& runtime);    // 4Fh
void sound_string(Runtime& runtime);  // 50h
void command_str(Runtime& runtime);   // 79h
void chr(Runtime& runtime);           // 78h
void string_chars(Runtime& runtime);  // 8Ah

}  // namespace runtime::system
