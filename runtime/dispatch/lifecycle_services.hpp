#pragma once
// The services of program start, reset and end.
namespace runtime {

class Runtime;

void start_program(Runtime& runtime);    // 2Fh
void reset_run_state(Runtime& runtime);  // 43h
void clear(Runtime& runtime);            // 05h
void end_program(Runtime& runtime);      // 15h
void run_program(Runtime& runtime);      // 17h
void release_memory(Runtime& runtime);   // 53h

}  // namespace runtime
