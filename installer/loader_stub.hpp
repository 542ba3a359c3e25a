#pragma once
// The loader stub: the first 245 bytes (0100h-01F4h) of every compiled
// program, 8086 machine code assembled from ktrun.inc.  It makes sure vector
// 62h reaches a library, mapping card A: and pointing the vector at KTRUN.RUN
// in the card window when no library is resident, and then falls through
// into `int 62h` + 2Fh at 01F5h.
#include <cstdint>
#include <vector>

namespace installer {

constexpr std::uint16_t loader_stub_size = 0x00F5;

// The stub's bytes, identical in all programs.
std::vector<std::uint8_t> loader_stub_bytes();

}  // namespace installer
