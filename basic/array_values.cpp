/*
 * Declares one-dimensional arrays in a program's data and finds their elements at run time. The
 * array functions reserve the body and store a descriptor that points to it, and the element
 * functions pass that descriptor to the library's subscript service and wrap the offset it returns
 * as a variable. Declaring takes only the program definition, while finding an element needs the
 * running program's registers and stack.
 */
#include "basic/array_values.hpp"

#include <array>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
constexpr std::uint8_t array_element_service = 0x02;
constexpr std::uint16_t descriptor_bytes = 38;  // room for eight dimensions

namespace type_code {
constexpr std::uint8_t integer = 0x00, string = 0x03, real = 0x06;
}

std::uint16_t declare(ProgramDefinition& definition, std::uint8_t type, std::uint16_t element_size,
                      std::int16_t upper_bound) {
    // Elements count from 0, so there is one more than the upper bound: a bound of 10 with 8-byte
    // elements gives 11 elements and a body of 88 bytes.
    const std::uint16_t elements = std::uint16_t(upper_bound + 1);
    const std::uint16_t body = definition.array_body(std::uint16_t(elements * element_size));
    std::array<std::uint8_t, descriptor_bytes> d{};
    // Writes a word low byte first, as the 8086 reads it.
    const auto put16 = [&](std::size_t at, std::uint16_t value) {
        d[at] = std::uint8_t(value);
        d[at + 1] = std::uint8_t(value >> 8);
    };
    // The body is reserved before the descriptor is stored, because the descriptor begins with the
    // body's offset.
    put16(0, body);
    d[2] = type;
    d[3] = 1;
    put16(4, elements);
    put16(6, element_size);
    put16(8, std::uint16_t(upper_bound));
    return definition.initialized(d);
}

// Compiled code keeps SP in `saved_sp` while a subscript is on the stack, so
// that error 9 leaves no word behind.
std::uint16_t element_offset(Basic& basic, std::uint16_t descriptor, std::int16_t subscript) {
    namespace wa = runtime::work_area;
    auto& machine = basic.machine();
    basic.set_word(wa::saved_sp, basic.regs().sp);
    machine.push16(std::uint16_t(subscript));
    basic.regs().si = descriptor;
    basic.call(array_element_service);
    basic.set_word(wa::saved_sp, 0);
    return basic.regs().si;
}
}  // namespace

DoubleArray double_array(ProgramDefinition& definition, std::int16_t upper_bound) {
    return {declare(definition, type_code::real, 8, upper_bound)};
}
IntArray int_array(ProgramDefinition& definition, std::int16_t upper_bound) {
    return {declare(definition, type_code::integer, 2, upper_bound)};
}
StringArray string_array(ProgramDefinition& definition, std::int16_t upper_bound) {
    return {declare(definition, type_code::string, 4, upper_bound)};
}

// The array's type picks the overload, so an element comes back as a variable of the matching type
// and cannot be read as another one by mistake.
DoubleVar element(Basic& basic, DoubleArray array, std::int16_t subscript) {
    return {element_offset(basic, array.descriptor, subscript)};
}
IntVar element(Basic& basic, IntArray array, std::int16_t subscript) {
    return {element_offset(basic, array.descriptor, subscript)};
}
StringVar element(Basic& basic, StringArray array, std::int16_t subscript) {
    return {element_offset(basic, array.descriptor, subscript)};
}

}  // namespace basic
