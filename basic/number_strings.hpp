#pragma once
// Functions of numbers with a string result, and the random generator, as
// compiled code calls them: the real argument evaluated onto the real-number
// stack (or an integer loaded into AX), then the service, which pops the
// argument and leaves its string on top of the string stack.
#include <cstdint>

#include "basic/strings.hpp"
#include "basic/values.hpp"

namespace basic {

String str(Real x);                       // 88h: STR$ with 7 digits
String str(Real x, std::int16_t digits);  // 89h: with 1 to 16 digits
String hex(Real x);                       // 7Bh: HEX$
String oct(Real x);                       // 86h: OCT$
String bin(Real x);                       // 77h: BIN$
String mki(std::int16_t n);               // 84h: MKI$
String mks(Real x);                       // 85h: MKS$
String mkd(Real x);                       // 83h: MKD$

// RND: 70h pushes the next random value.
Real rnd();
// RANDOMIZE x: 3Fh takes the seed from x.
void randomize(Basic& basic, const Real& seed);

}  // namespace basic
