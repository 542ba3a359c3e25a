#pragma once
// Arrays as compiled code has them: a descriptor in the program's
// initialized data (element 0's offset, type code, dimensions, element
// count, element size, the upper bounds and the multipliers of dimensions 2
// and up), the body in the arrays region, zero at every run.  An element's
// address comes from the library (02h): the subscripts are pushed on the
// machine stack from the last dimension to the first, with `saved_sp` set
// around the statement, so that error 9 leaves no words behind.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"
#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

namespace array_type {
constexpr std::uint8_t integer = 0x00;
constexpr std::uint8_t string = 0x03;
constexpr std::uint8_t double_real = 0x06;
constexpr std::uint8_t single_real = 0x0A;
}  // namespace array_type

// The descriptor's place and the dimension count it was declared with.
struct ArrayDescriptor {
    std::uint16_t offset = 0;
    std::uint8_t dimensions = 0;
};

// Lays out descriptor and body; the lower bound of every dimension is 0.
ArrayDescriptor declare_array(ProgramDefinition& definition, std::uint8_t type_code, std::uint16_t element_size,
                              std::span<const std::uint16_t> upper_bounds);

// SI from service 02h for the given subscripts (one per dimension).
std::uint16_t element_address(Basic& basic, ArrayDescriptor array, std::span<const std::int16_t> subscripts);

template <class Element>
class Array {
public:
    explicit Array(ArrayDescriptor descriptor) : descriptor_(descriptor) {}
    ArrayDescriptor descriptor() const { return descriptor_; }
    Element at(Basic& basic, std::initializer_list<std::int16_t> subscripts) const {
        return Element{element_address(basic, descriptor_, std::span(subscripts.begin(), subscripts.size()))};
    }

private:
    ArrayDescriptor descriptor_;
};

Array<IntVar> int_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds);
Array<SingleVar> single_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds);
Array<DoubleVar> double_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds);
Array<StringVar> string_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds);

}  // namespace basic
