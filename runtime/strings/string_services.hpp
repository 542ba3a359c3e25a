#pragma once
// The string services, by the names of the service catalogue.
namespace runtime {

class Runtime;

void push_string_var(Runtime& runtime);      // 22h
void push_scratch_string(Runtime& runtime);  // 23h
void push_string_const(Runtime& runtime);    // 24h
void free_string_var(Runtime& runtime);      // 45h
void assign_string(Runtime& runtime);        // 4Ah

void string_compare(Runtime& runtime);  // 09h
void string_concat(Runtime& runtime);   // 0Dh

void lcase(Runtime& runtime);     // 7Fh
void left(Runtime& runtime);      // 80h
void mid_from(Runtime& runtime);  // 81h
void mid(Runtime& runtime);       // 82h
void right(Runtime& runtime);     // 87h
void ucase(Runtime& runtime);     // 8Dh
void string_fill_str(Runtime& runtime);  // 8Bh

void lset(Runtime& runtime);            // 25h
void mid_assign(Runtime& runtime);      // 26h
void mid_assign_len(Runtime& runtime);  // 27h
void rset(Runtime& runtime);            // 47h

void asc(Runtime& runtime);  // 58h
void cvi(Runtime& runtime);  // 5Dh
void len(Runtime& runtime);  // 67h
void cvd(Runtime& runtime);  // 5Ch
void cvs(Runtime& runtime);  // 5Eh
void val(Runtime& runtime);  // 76h

void instr(Runtime& runtime);       // 64h
void instr_from(Runtime& runtime);  // 65h

void using_set_format(Runtime& runtime);  // 54h
void using_number(Runtime& runtime);      // 55h
void using_string(Runtime& runtime);      // 56h

}  // namespace runtime
