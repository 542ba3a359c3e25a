/*
 * Builds string and random-number expressions that call their service only when pushed; randomize
 * alone acts at once.
 */
#include "basic/number_strings.hpp"

namespace basic {

namespace {
// The argument is moved into the closure, so the returned String owns all it needs and can be
// pushed after the caller's Real is gone.
String of_real(std::uint8_t service, Real x) {
    return String::pushed_by([service, x = std::move(x)](Basic& b) {
        x.push(b);
        b.call(service);
    });
}
}  // namespace

String str(Real x) { return of_real(0x88, std::move(x)); }

String str(Real x, std::int16_t digits) {
    return String::pushed_by([x = std::move(x), digits](Basic& b) {
        x.push(b);
        b.regs().ax = std::uint16_t(digits);  // loaded last: pushing may change AX
        b.call(0x89);
    });
}

String hex(Real x) { return of_real(0x7B, std::move(x)); }
String oct(Real x) { return of_real(0x86, std::move(x)); }
String bin(Real x) { return of_real(0x77, std::move(x)); }
String mks(Real x) { return of_real(0x85, std::move(x)); }
String mkd(Real x) { return of_real(0x83, std::move(x)); }

String mki(std::int16_t n) {
    return String::pushed_by([n](Basic& b) {
        b.regs().ax = std::uint16_t(n);
        b.call(0x84);
    });
}

// The generator advances when the value is pushed, not when rnd() is called, so the order of
// pushes decides which number each expression gets.
Real rnd() {
    return Real::pushed_by([](Basic& b) { b.call(0x70); });
}

void randomize(Basic& basic, const Real& seed) {
    seed.push(basic);
    basic.call(0x3F);
}

}  // namespace basic
