/*
 * Moves the DATA position and reads numeric items; both reads fetch a real first and differ in how
 * it reaches the variable.
 */
#include "basic/data_statements.hpp"

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace service {
constexpr std::uint8_t read_number = 0x40, pop_int = 0x92, store_double = 0x95;
}

void restore(Basic& basic, std::int16_t item) {
    basic.set_word(runtime::work_area::data_index, std::uint16_t(2 * item));
}

void read(Basic& basic, IntVar target) {
    basic.call(service::read_number);
    basic.call(service::pop_int);
    // The integer comes back in AX, so it is stored from here, without a store service.
    basic.set_word(target.offset, basic.regs().ax);
}

void read(Basic& basic, DoubleVar target) {
    basic.call(service::read_number);
    basic.regs().si = target.offset;
    basic.call(service::store_double);
}

}  // namespace basic
