#pragma once
// Slot A: and the memory window at C000h.  Mapping the card copies its first
// 64 KB into the window; giving the window back shows empty bus (FFh).  The
// mapping word the palmtop BIOS hands out names what the window showed.
#include <cstdint>
#include <memory>

namespace platform {

class Machine;
class MemoryCard;

class CardSlot {
public:
    static constexpr std::uint16_t nothing_mapped = 0x0000;
    static constexpr std::uint16_t card_a_mapped = 0x0101;
    static constexpr std::uint32_t window_bytes = 0x10000;

    CardSlot(Machine& machine, std::shared_ptr<MemoryCard> card);

    bool card_present() const { return card_ != nullptr; }
    MemoryCard* card() const { return card_.get(); }
    const std::shared_ptr<MemoryCard>& shared_card() const { return card_; }
    void insert(std::shared_ptr<MemoryCard> card);
    std::uint16_t mapping() const { return mapping_; }
    // Shows `mapping` in the window; false (nothing changed) for a card mapping without a card.
    bool map(std::uint16_t mapping);
    // Copies what changed on the card since the last copy into the window, while the card is mapped.
    void sync_window();

private:
    Machine& machine_;
    std::shared_ptr<MemoryCard> card_;
    std::uint16_t mapping_ = nothing_mapped;
};

}  // namespace platform
