/*
 * Passes DEF SEG's segment as a pushed real and FRE's selector in AX.
 */
#include "basic/memory.hpp"

namespace basic {

void def_seg(Basic& basic, const Real& segment) {
    segment.push(basic);
    basic.call(0x14);
}

void push_fre(Basic& basic, std::int16_t selector) {
    basic.regs().ax = std::uint16_t(selector);
    basic.call(0x61);
}

}  // namespace basic
