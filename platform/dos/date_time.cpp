// Functions 2Ah get date, 2Bh set date, 2Ch get time, 2Dh set time, on the
// palmtop's clock.  Setting answers AL = 0, or FFh for a value DOS refuses.
#include "platform/devices/clock.hpp"
#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

namespace platform {

void Dos::date_time_function(std::uint8_t function) {
    Registers& r = machine_.regs();
    Clock& clock = machine_.clock();
    const DateTime now = clock.now();
    switch (function) {
    case 0x2A:
        r.cx = now.year;
        r.set_dh(now.month);
        r.set_dl(now.day);
        r.set_al(day_of_week(now));
        return;
    case 0x2B:
        r.set_al(clock.set_date(r.cx, r.dh(), r.dl()) ? 0x00 : 0xFF);
        return;
    case 0x2C:
        r.set_ch(now.hour);
        r.set_cl(now.minute);
        r.set_dh(now.second);
        r.set_dl(now.hundredths);
        return;
    default:
        r.set_al(clock.set_time(r.ch(), r.cl(), r.dh(), r.dl()) ? 0x00 : 0xFF);
        return;
    }
}

}  // namespace platform
