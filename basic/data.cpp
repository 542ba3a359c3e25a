/*
 * Reads DATA items into variables in two steps: one call fetches the item, a second converts or
 * stores it according to the variable's type.
 */
#include "basic/data.hpp"

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
constexpr std::uint8_t read_number = 0x40, read_string = 0x41;

void read_into(Basic& basic, std::uint16_t target, std::uint8_t store) {
    basic.call(read_number);
    // SI is loaded after the read, directly before the store call that uses it.
    basic.regs().si = target;
    basic.call(store);
}
}  // namespace

void read(Basic& basic, DoubleVar target) { read_into(basic, target.offset, 0x95); }
void read(Basic& basic, SingleVar target) { read_into(basic, target.offset, 0x94); }

void read(Basic& basic, IntVar target) {
    basic.call(read_number);
    basic.call(0x92);
    basic.set_word(target.offset, basic.regs().ax);
}

void read(Basic& basic, StringVar target) {
    basic.call(read_string);
    basic.regs().si = target.offset;
    basic.call(0x4A);
}

void restore(Basic& basic, std::uint16_t item) {
    // The index counts bytes, two per item, so item 3 is stored as 6.
    basic.set_word(runtime::work_area::data_index, std::uint16_t(2 * item));
}

}  // namespace basic
