#include "platform/window_services/window_text.hpp"

namespace platform {

std::vector<std::string> read_window_items(const Memory& memory, FarPtr text) {
    std::vector<std::string> items;
    const auto byte = [&](std::uint32_t k) { return memory.read8(text.segment, std::uint16_t(text.offset + k)); };
    // a text without its end mark stops at the end of its segment, without the item cut there
    std::uint32_t k = 0;
    while (k < 0x10000) {
        std::uint32_t end = k;
        while (end < 0x10000 && byte(end) != 0) ++end;
        if (end == k || end == 0x10000) break;
        // each item made once, at its length
        std::string& item = items.emplace_back(end - k, '\0');
        for (std::uint32_t i = k; i < end; ++i) item[i - k] = char(byte(i));
        k = end + 1;
    }
    return items;
}

}  // namespace platform
