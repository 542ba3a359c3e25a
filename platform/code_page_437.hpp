#pragma once
// Code page 437, the palmtop's character set, and its Unicode counterparts.
// Every code is a visible character: 01h..1Fh and 7Fh are the symbols the
// display draws for them (U+263A for 01h ... U+2302 for 7Fh), FFh is the
// no-break space.  00h stands for U+0000; whoever shows it shows a blank.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

char32_t cp437_to_unicode(std::uint8_t code);

// The code that shows `ch`.  Besides the table's own characters it takes the
// control characters U+0000..U+001F and U+007F as the codes of the same value,
// and the look-alikes a keyboard is likely to produce for E1h (Greek beta),
// E6h (Greek mu) and EAh (the ohm sign).
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// The UTF-8 text of one code, as the screen dump and the transcript write it.
std::string cp437_to_utf8(std::uint8_t code);

}  // namespace platform
