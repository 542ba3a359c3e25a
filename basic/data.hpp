#pragma once
// READ and RESTORE as compiled code has them: the library reads the next
// item of the program's DATA (40h pushes it as a real, 41h as a string) and
// the value is stored as by LET; RESTORE is a store into `data_index`.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

void read(Basic& basic, DoubleVar target);  // 40h, 95h
void read(Basic& basic, SingleVar target);  // 40h, 94h
void read(Basic& basic, IntVar target);     // 40h, 92h
void read(Basic& basic, StringVar target);  // 41h, 4Ah

// RESTORE: the next READ takes DATA item `item` (0 = the first).
void restore(Basic& basic, std::uint16_t item = 0);

}  // namespace basic
