#pragma once
// Port 807Fh, the palmtop's peripheral control latch.  Software writes 0Ch
// before it uses the serial interface and 2Ah when it is done with it; the
// platform keeps every value written (reads give the last one) and gates
// nothing with it, so a program that never writes the latch still finds the
// UART working.
#include <cstdint>
#include <vector>

namespace platform {

class ControlPort {
public:
    static constexpr std::uint16_t port = 0x807F;

    std::uint8_t read() const { return writes_.empty() ? 0x00 : writes_.back(); }
    void write(std::uint8_t value) { writes_.push_back(value); }
    const std::vector<std::uint8_t>& writes() const { return writes_; }

private:
    std::vector<std::uint8_t> writes_;
};

}  // namespace platform
