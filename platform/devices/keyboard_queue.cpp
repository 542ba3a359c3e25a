/*
 * Serves items strictly from the front; take_key removes only what peek_key shows, so it cannot
 * swallow a dump marker, which take_dump removes.
 */
#include "platform/devices/keyboard_queue.hpp"

namespace platform {

std::optional<std::uint16_t> KeyboardQueue::peek_key() const {
    if (items_.empty() || dump_waiting()) return std::nullopt;
    return items_.front().bios_key;
}

std::optional<std::uint16_t> KeyboardQueue::take_key() {
    const std::optional<std::uint16_t> key = peek_key();
    if (key) items_.pop_front();
    return key;
}

bool KeyboardQueue::take_dump() {
    if (!dump_waiting()) return false;
    items_.pop_front();
    return true;
}

}  // namespace platform
