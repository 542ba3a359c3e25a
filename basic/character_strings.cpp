/*
 * Neither function touches the machine: each captures its arguments by value, and the service runs
 * once the String is given a Basic.
 */
#include "basic/character_strings.hpp"

namespace basic {

String chr(std::int16_t code) {
    return String::pushed_by([code](Basic& b) {
        b.regs().ax = std::uint16_t(code);
        b.call(0x78);
    });
}

String string_chars(std::int16_t count, std::int16_t code) {
    return String::pushed_by([count, code](Basic& b) {
        b.regs().bx = std::uint16_t(count);
        b.regs().ax = std::uint16_t(code);
        b.call(0x8A);
    });
}

}  // namespace basic
