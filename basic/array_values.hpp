#pragma once
// One-dimensional arrays as compiled code has them: a descriptor in the
// program's initialized data (38 bytes: element 0, type code, dimension
// count, element count, element size, upper bound) and a body among the
// array bodies, zero at every run.  An element is addressed through service
// 02h, which checks the subscript (error 9) and leaves the element's offset
// in SI; the element is then an ordinary variable.
#include <cstdint>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

struct DoubleArray {
    std::uint16_t descriptor = 0;
};
struct IntArray {
    std::uint16_t descriptor = 0;
};
struct StringArray {
    std::uint16_t descriptor = 0;
};

// DIM name(upper_bound): elements 0..upper_bound.
DoubleArray double_array(ProgramDefinition& definition, std::int16_t upper_bound);
IntArray int_array(ProgramDefinition& definition, std::int16_t upper_bound);
StringArray string_array(ProgramDefinition& definition, std::int16_t upper_bound);

DoubleVar element(Basic& basic, DoubleArray array, std::int16_t subscript);
IntVar element(Basic& basic, IntArray array, std::int16_t subscript);
StringVar element(Basic& basic, StringArray array, std::int16_t subscript);

}  // namespace basic
