#include "platform/window_services/window_text.hpp"

namespace platform {

std::vector<std::string> read_window_items(const Memory& memory, FarPtr text) {
    std::vector<std::string> items;
    std::string item;
    // a text without its end mark stops at the end of its segment
    for (std::uint32_t k = 0; k < 0x10000; ++k) {
        const std::uint8_t byte = memory.read8(text.segment, std::uint16_t(text.offset + k));
        if (byte != 0) {
            item.push_back(char(byte));
            continue;
        }
        if (item.empty()) break;
        items.push_back(std::move(item));
        item.clear();
    }
    return items;
}

}  // namespace platform
