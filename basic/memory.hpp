#pragma once
// DEF SEG and FRE as compiled code has them.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/values.hpp"

namespace basic {

void def_seg(Basic& basic, const Real& segment);  // 14h: DEF SEG = n
// 61h: FRE(x), left on top of the real-number stack (FAC).  -1: DOS memory
// and the string space; -2: the stack never used; anything else: the
// string space.
void push_fre(Basic& basic, std::int16_t selector);

}  // namespace basic
