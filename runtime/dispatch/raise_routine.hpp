#pragma once
// The one raise routine: every failing service ends here with `err_code` set
// and the interrupt frame of the failing call on top of the stack.
namespace runtime {

class Runtime;

[[noreturn]] void raise_routine(Runtime& runtime);

}  // namespace runtime
