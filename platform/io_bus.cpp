/*
 * Sends each port access to the range that covers the port; where ranges overlap, the one mapped
 * first answers.
 */
#include "platform/io_bus.hpp"

namespace platform {

void IoBus::map(std::uint16_t first_port, std::uint16_t count, Reader reader, Writer writer) {
    ranges_.push_back({first_port, count, std::move(reader), std::move(writer)});
}

const IoBus::Range* IoBus::find(std::uint16_t port) const {
    // The end is reckoned in 32 bits: 8 ports from FFF8h end at 10000h, which 16 bits would turn
    // into 0.
    for (const Range& range : ranges_)
        if (port >= range.first && std::uint32_t(port) < std::uint32_t(range.first) + range.count) return &range;
    return nullptr;
}

std::uint8_t IoBus::read(std::uint16_t port) const {
    const Range* range = find(port);
    return range ? range->reader(port) : 0xFF;
}

void IoBus::write(std::uint16_t port, std::uint8_t value) {
    if (const Range* range = find(port)) range->writer(port, value);
}

}  // namespace platform
