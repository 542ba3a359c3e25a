#pragma once
// The services of control flow, DATA, the register interface and the small
// machine services.
namespace runtime {

class Runtime;

void beep(Runtime& runtime);            // 00h
void call_interrupt(Runtime& runtime);  // 01h CALL INTERRUPT n
void array_element(Runtime& runtime);   // 02h
void set_def_seg(Runtime& runtime);     // 14h DEF SEG = n
void on_gosub(Runtime& runtime);        // 2Bh ON n GOSUB
void on_goto(Runtime& runtime);         // 2Ch ON n GOTO
void read_number(Runtime& runtime);     // 40h READ into a numeric variable
void read_string(Runtime& runtime);     // 41h READ into a string variable
void set_register(Runtime& runtime);    // 42h REG n, value
void fre(Runtime& runtime);             // 61h FRE(x)
void lpos(Runtime& runtime);            // 6Bh LPOS
void reg_value(Runtime& runtime);       // 6Fh REG(n)

}  // namespace runtime
