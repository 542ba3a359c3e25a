/*
 * Keeps a copy of the card's first bytes in the machine's memory window. map() fills the whole
 * window, and sync_window() later carries over just the range the card reports as changed; both
 * take that range from the card.
 */
#include "platform/devices/card_slot.hpp"

#include <algorithm>
#include <vector>

#include "platform/devices/memory_card.hpp"
#include "platform/machine.hpp"

namespace platform {

CardSlot::CardSlot(Machine& machine, std::shared_ptr<MemoryCard> card) : machine_(machine), card_(std::move(card)) {
    map(nothing_mapped);
}

void CardSlot::insert(std::shared_ptr<MemoryCard> card) {
    card_ = std::move(card);
    // The new card shows at once if the old one was mapped; taking a mapped card out leaves the
    // empty bus.
    if (mapping_ == card_a_mapped) map(card_ ? card_a_mapped : nothing_mapped);
}

bool CardSlot::map(std::uint16_t mapping) {
    const std::uint32_t window = linear(layout::card_window_seg, 0);
    std::vector<std::uint8_t> contents(window_bytes, 0xFF);
    if (mapping == card_a_mapped) {
        if (!card_) return false;
        const auto bytes = card_->bytes();
        std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), window_bytes), contents.begin());
    }
    machine_.memory().write_linear(window, contents);
    mapping_ = mapping == card_a_mapped ? card_a_mapped : nothing_mapped;
    // The window was just filled as a whole, so changes noted earlier need no second copy.
    if (card_) card_->take_changed_range();
    return true;
}

void CardSlot::sync_window() {
    if (!card_) return;
    const auto [first, end] = card_->take_changed_range();
    if (mapping_ != card_a_mapped || first >= window_bytes) return;
    const auto bytes = card_->bytes().subspan(first, std::min(end, window_bytes) - first);
    machine_.memory().write_linear(linear(layout::card_window_seg, 0) + first, bytes);
}

}  // namespace platform
