#pragma once
// READ and RESTORE: the next DATA item of the program read as a number (40h,
// onto the real-number stack) and stored as a LET would; RESTORE is a direct
// store of the item's byte offset into `data_index`.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/values.hpp"

namespace basic {

void restore(Basic& basic, std::int16_t item);
void read(Basic& basic, IntVar target);
void read(Basic& basic, DoubleVar target);

}  // namespace basic
