#pragma once
// Line numbers, ON n GOTO, ON n GOSUB, GOSUB and RETURN as compiled code has
// them.
//
// The library decides where ON n GOTO and ON n GOSUB go: it jumps to a label
// of the inline table, which the binding reports as the target's number, or
// continues behind the table.  A GOSUB's return address lives on the machine
// stack as a compiled program's does (FRE(-2) and the stack check of ON n
// GOSUB see it); the subroutine is C++ code that runs while the word is
// there, and RETURN is the near return that takes it off and lands behind
// the call.  An error trapped inside a subroutine leaves the word behind, as
// it does in compiled code.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

#include "basic/basic.hpp"
#include "basic/labels.hpp"

namespace basic {

// The start of a numbered line: its number stored into `line_number`.
void line_number(Basic& basic, std::uint16_t number);

// 2Ch: the number (1..N) of the target the library jumped to, or 0 when it
// continued behind the table.
int on_goto(Basic& basic, std::int16_t selector, std::span<const Label> targets);
int on_goto(Basic& basic, std::int16_t selector, std::initializer_list<Label> targets);

// 2Bh: when the library enters target k, `subroutine(k)` runs with the
// return address on the stack, then RETURN.  Answers k, or 0 when the
// library continued behind the table.
int on_gosub(Basic& basic, std::int16_t selector, std::span<const Label> targets,
             const std::function<void(int)>& subroutine);
int on_gosub(Basic& basic, std::int16_t selector, std::initializer_list<Label> targets,
             const std::function<void(int)>& subroutine);

// GOSUB: a near call that pushes the return address, the subroutine, RETURN.
void gosub(Basic& basic, const std::function<void()>& subroutine);

}  // namespace basic
