/*
 * Declares arrays of one to eight dimensions and finds their elements through service 02h.
 * declare_array works out the size and writes the descriptor, the typed functions at the end fix
 * the type code and element size for each kind, and element_address puts the subscripts on the
 * machine's stack for the service. The dimension count is kept beside the descriptor's offset, so
 * that a call with the wrong number of subscripts is caught before the machine is touched.
 */
#include "basic/arrays.hpp"

#include <stdexcept>
#include <vector>

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
// Room for 8 dimensions, as the calculator's descriptors have.
constexpr std::uint16_t descriptor_bytes = 38;
// The eighth dimension's bound ends at byte 37, the last of the descriptor's 38, so a higher limit
// needs a larger descriptor.
constexpr std::size_t most_dimensions = 8;

// Only the low 16 bits are stored; the element counts passed in fit because declare_array has
// checked the body size by then.
void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

template <class Element>
Array<Element> typed(ProgramDefinition& definition, std::uint8_t type_code, std::uint16_t element_size,
                     std::initializer_list<std::uint16_t> upper_bounds) {
    return Array<Element>(declare_array(definition, type_code, element_size,
                                        std::span(upper_bounds.begin(), upper_bounds.size())));
}
}  // namespace

// The first dimension varies fastest. For bounds {2, 3} the first has 3 elements, so a step in the
// second spans 3, and the total is 3 * 4 = 12; with 8-byte elements the body takes 96 bytes.
ArrayDescriptor declare_array(ProgramDefinition& definition, std::uint8_t type_code, std::uint16_t element_size,
                              std::span<const std::uint16_t> upper_bounds) {
    if (upper_bounds.empty() || upper_bounds.size() > most_dimensions)
        throw std::invalid_argument("an array has 1 to 8 dimensions");
    std::vector<std::uint8_t> descriptor(descriptor_bytes, 0);
    std::uint32_t elements = 1;
    for (std::size_t k = 0; k < upper_bounds.size(); ++k) {
        if (k > 0) put16(descriptor, 0x0A + 4 * (k - 1), elements);  // the elements one step spans
        // Widened before adding 1, so a bound of 65535 counts as 65536 elements and does not wrap
        // to 0.
        elements *= std::uint32_t(upper_bounds[k]) + 1;
        // Checked at each dimension and not just at the end: the size so far is at most 65535 and
        // grows by a factor of at most 65536, so the product still fits 32 bits.
        if (elements * element_size > 0xFFFF) throw std::length_error("an array body is at most 65535 bytes");
        if (k > 0) put16(descriptor, 0x0C + 4 * (k - 1), upper_bounds[k]);
    }
    // Reserved only after all the bounds have passed, so a refused array takes no room in the
    // program.
    put16(descriptor, 0x00, definition.array_body(std::uint16_t(elements * element_size)));
    descriptor[0x02] = type_code;
    descriptor[0x03] = std::uint8_t(upper_bounds.size());
    put16(descriptor, 0x04, elements);
    put16(descriptor, 0x06, element_size);
    put16(descriptor, 0x08, upper_bounds[0]);
    return {definition.initialized(descriptor), std::uint8_t(upper_bounds.size())};
}

std::uint16_t element_address(Basic& basic, ArrayDescriptor array, std::span<const std::int16_t> subscripts) {
    if (subscripts.size() != array.dimensions) throw std::invalid_argument("one subscript per dimension");
    auto& r = basic.regs();
    basic.set_word(runtime::work_area::saved_sp, r.sp);
    // Pushed from last to first, which leaves the first subscript on top of the stack: for (1, 2)
    // the 2 goes first and then the 1.
    for (auto k = subscripts.rbegin(); k != subscripts.rend(); ++k) basic.machine().push16(std::uint16_t(*k));
    r.si = array.offset;
    basic.call(0x02);
    // Set back to 0 once the service has returned, as the subscripts are no longer pending.
    basic.set_word(runtime::work_area::saved_sp, 0);
    return r.si;
}

Array<IntVar> int_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds) {
    return typed<IntVar>(definition, array_type::integer, 2, upper_bounds);
}
Array<SingleVar> single_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds) {
    return typed<SingleVar>(definition, array_type::single_real, 4, upper_bounds);
}
Array<DoubleVar> double_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds) {
    return typed<DoubleVar>(definition, array_type::double_real, 8, upper_bounds);
}
Array<StringVar> string_array(ProgramDefinition& definition, std::initializer_list<std::uint16_t> upper_bounds) {
    return typed<StringVar>(definition, array_type::string, 4, upper_bounds);
}

}  // namespace basic
