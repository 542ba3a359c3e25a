#pragma once
// The services of channels, files and the serial line.
namespace runtime {
class Runtime;
}

namespace runtime::files {

// channels and sequential files
void open(Runtime& runtime);                // 2Dh
void close_channel_service(Runtime& runtime);  // 07h
void close_all_service(Runtime& runtime);   // 06h
void print_file_comma(Runtime& runtime);    // 0Ch
void print_file_newline(Runtime& runtime);  // 10h
void print_file_number(Runtime& runtime);   // 37h
void print_file_str(Runtime& runtime);      // 3Ah
void print_file_tab(Runtime& runtime);      // 4Dh
void input_file_number(Runtime& runtime);   // 32h
void input_file_string(Runtime& runtime);   // 33h
void line_input_file(Runtime& runtime);     // 21h
void input_file_chars(Runtime& runtime);    // 7Eh
void eof(Runtime& runtime);                 // 5Fh
void loc(Runtime& runtime);                 // 68h
void lof(Runtime& runtime);                 // 69h

// record and binary files, KILL and NAME
void field_start(Runtime& runtime);      // 18h
void field_item(Runtime& runtime);       // 19h
void get_next_record(Runtime& runtime);  // 1Ah
void get_record(Runtime& runtime);       // 1Bh
void put_next_record(Runtime& runtime);  // 3Ch
void put_record(Runtime& runtime);       // 3Dh
void get_bytes(Runtime& runtime);        // 1Ch
void put_bytes(Runtime& runtime);        // 3Eh
void seek(Runtime& runtime);             // 49h
void kill(Runtime& runtime);             // 1Eh
void name_file(Runtime& runtime);        // 29h

}  // namespace runtime::files
