#pragma once
// The services of error handling.
namespace runtime {

class Runtime;

void raise_error(Runtime& runtime);      // 16h ERROR n
void on_error_goto(Runtime& runtime);    // 2Ah ON ERROR GOTO
void resume(Runtime& runtime);           // 44h RESUME
void check_no_resume(Runtime& runtime);  // 52h at the end of every program

}  // namespace runtime
