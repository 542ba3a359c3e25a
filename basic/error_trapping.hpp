#pragma once
// ON ERROR GOTO, RESUME, ERROR, ERR and ERL as compiled code has them.
//
// The library's raise routine enters the handler by jumping to its label;
// the binding turns that jump into an ErrorTrapped exception, which unwinds
// the C++ program to the `trap_errors` that waits for that handler.  There
// the handler's statements run, with the machine stack as the raise routine
// left it.  RESUME only clears the error state: where the program goes on is
// the program's own choice, as in compiled code (for a handler whose RESUME
// goes back to a loop, `trap_errors` stands in that loop).
#include <cstdint>
#include <functional>

#include "basic/basic.hpp"
#include "basic/labels.hpp"

namespace basic {

void on_error_goto(Basic& basic, ErrorHandler handler);  // 2Ah with the handler's offset
void on_error_goto_0(Basic& basic);                      // 2Ah with FFFFh: trapping off
void resume(Basic& basic);                               // 44h
[[noreturn]] void error(Basic& basic, std::uint16_t number);  // 16h: ERROR n

// ERR and ERL, read from the work area as compiled code reads them.
std::uint16_t err(const Basic& basic);
std::uint16_t erl(const Basic& basic);

// Runs `statements`; when the library enters `handler` meanwhile, the C++
// stack unwinds to here and `handler_statements` run.  Answers whether they
// ran.  An entry into another handler passes on to the trap that waits for it.
bool trap_errors(ErrorHandler handler, const std::function<void()>& statements,
                 const std::function<void()>& handler_statements);

}  // namespace basic
