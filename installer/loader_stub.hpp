#pragma once
// The loader stub: the first 245 bytes (0100h-01F4h) of every compiled
// program.  It makes sure vector 62h reaches a library, mapping card A: and
// pointing the vector at KTRUN.RUN in the card window when no library is
// resident, and then falls through into `int 62h` + 2Fh at 01F5h.
#include <cstdint>
#include <vector>

namespace platform {
class Machine;
}

namespace installer {

constexpr std::uint16_t loader_stub_size = 0x00F5;

// The stub's bytes, identical in all programs.
std::vector<std::uint8_t> loader_stub_bytes();

// The stub's code, entered at offset 0100h of the program with the registers DOS provides.
void run_loader_stub(platform::Machine& machine);

}  // namespace installer
