#include "runtime/numbers/real_stack.hpp"

#include <cstring>
#include <utility>

namespace runtime::numbers {

namespace {

// The popped-real field lies just below slot 0, so a push or a pop is a move
// by one slot within the field and slots 0..8.  Slot by slot, in 8-byte
// moves: each slot was written whole, so its read is forwarded from that write.
constexpr std::uint16_t area_start = work_area::popped_real;
constexpr unsigned area_slots = work_area::real_stack_slots + 1;
constexpr std::size_t area_size = 8 * area_slots;
static_assert(work_area::real_stack == area_start + 8);

std::uint64_t load(const std::uint8_t* area, unsigned k) {
    std::uint64_t value;
    std::memcpy(&value, area + 8 * k, 8);
    return value;
}
void store(std::uint8_t* area, unsigned k, std::uint64_t value) { std::memcpy(area + 8 * k, &value, 8); }

// Slots first..last-1 of the area move by `by` (+1 up, -1 down), in the
// order that reads each slot before it is overwritten.  Written out, not as
// a loop: the compiler would make a loop of it a block move in wider loads.
template <unsigned first, unsigned last, int by>
void move_slots(std::uint8_t* area) {
    [area]<unsigned... k>(std::integer_sequence<unsigned, k...>) {
        if constexpr (by < 0) {
            (store(area, first + k - 1, load(area, first + k)), ...);
        } else {
            (store(area, last - k, load(area, last - 1 - k)), ...);
        }
    }(std::make_integer_sequence<unsigned, last - first>{});
}

// Runs `move` on the area's bytes in place, or on a copy where the area wraps.
template <typename Move>
void move_in_area(Runtime& runtime, Move move) {
    auto& memory = runtime.memory();
    if (std::uint8_t* area = memory.contiguous_bytes(runtime.data_seg(), area_start, area_size)) return move(area);
    std::uint8_t copy[area_size];
    memory.read_block(runtime.data_seg(), area_start, copy);
    move(copy);
    memory.write_block(runtime.data_seg(), area_start, copy);
}

}  // namespace

void real_push(Runtime& runtime) {
    move_in_area(runtime, [](std::uint8_t* area) { move_slots<1, area_slots - 1, +1>(area); });
}

void real_pop(Runtime& runtime) {
    move_in_area(runtime, [](std::uint8_t* area) { move_slots<1, area_slots, -1>(area); });
}

void real_pop_onto(Runtime& runtime, Real value) {
    move_in_area(runtime, [value](std::uint8_t* area) {
        store(area, 0, load(area, 1));
        store(area, 1, value.bits);
        move_slots<3, area_slots, -1>(area);
    });
}

}  // namespace runtime::numbers
