#pragma once
// The library file: KTRUN.COM as the installer runs it, and the same bytes
// as KTRUN.RUN for running in place from a memory card.  The image holds the
// banner, the signature, the dispatcher, the service table and the host
// entries of every library routine at the offsets of the library layout.
#include <cstdint>
#include <string_view>
#include <vector>

namespace installer {

// The file's bytes; its first byte is loaded at offset 0100h.
std::vector<std::uint8_t> ktrun_image();

constexpr std::string_view banner_text =
    "\r\nPortfolio Tessel Resident Lib\r\nRev #1.00a  BASIC run-time library\r\n\r\n";

}  // namespace installer
