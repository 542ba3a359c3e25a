#pragma once
// Reading the keyboard through the BIOS (interrupt 16h).  A key is a 16-bit
// value: the character code in the low byte, the scan code in the high byte;
// function and cursor keys have character code 0.
#include <cstdint>

namespace runtime {
class Runtime;
}

namespace runtime::console {

// True when a key is waiting; the key stays in the buffer.
bool key_available(Runtime& runtime);
// Waits for a key and takes it.  While the serial channel is open the wait
// polls, so received characters keep arriving, instead of blocking in the BIOS.
std::uint16_t next_key(Runtime& runtime);

}  // namespace runtime::console
