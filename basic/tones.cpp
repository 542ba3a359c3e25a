/*
 * Passes a tone's note and duration to service 4Fh in registers.
 */
#include "basic/tones.hpp"

namespace basic {

void sound(Basic& basic, std::int16_t note, std::int16_t duration) {
    basic.regs().bx = std::uint16_t(note);
    basic.regs().ax = std::uint16_t(duration);
    basic.call(0x4F);
}

}  // namespace basic
