#pragma once
// The keys waiting to be read, typed ahead by the front end.  The queue has
// no length limit.  A dump marker in it hides the keys behind it: while the
// marker is at the front no key is visible, until whoever owns the run takes
// the dump (writes the screen) and removes the marker.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace platform {

struct KeyItem {
    enum class Kind { key, dump };
    Kind kind = Kind::key;
    std::uint16_t bios_key = 0;  // scan code high byte, character low byte; 0 for a dump

    static KeyItem key(std::uint16_t bios_key) { return {Kind::key, bios_key}; }
    static KeyItem dump() { return {Kind::dump, 0}; }
    friend bool operator==(const KeyItem&, const KeyItem&) = default;
};

class KeyboardQueue {
public:
    void push(KeyItem item) { items_.push_back(item); }
    void push(std::span<const KeyItem> items) { items_.insert(items_.end(), items.begin(), items.end()); }
    void push_key(std::uint16_t bios_key) { push(KeyItem::key(bios_key)); }

    // The next key, if one is visible; peek leaves it in the queue.
    std::optional<std::uint16_t> peek_key() const;
    std::optional<std::uint16_t> take_key();

    bool dump_waiting() const { return !items_.empty() && items_.front().kind == KeyItem::Kind::dump; }
    // Removes the dump marker at the front; false when there is none.
    bool take_dump();

    bool empty() const { return items_.empty(); }
    void reset() { items_.clear(); }

private:
    std::deque<KeyItem> items_{};
};

}  // namespace platform
