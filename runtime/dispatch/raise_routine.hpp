#pragma once
// The one raise routine: every failing service ends here with `err_code` set
// and the interrupt frame of the failing call on top of the stack.  It
// records ERR and ERL and either enters the program's ON ERROR handler or
// reports the error and ends the program.
namespace runtime {

class Runtime;

[[noreturn]] void raise_routine(Runtime& runtime);

// The report of an error that is not trapped: "Error" with `error_number`,
// "at line:" with `error_line` when it is not 0, then program end with
// return code 0.
[[noreturn]] void fatal_report(Runtime& runtime);

}  // namespace runtime
