#pragma once
// Steps of program start and end that several services share.
#include <cstdint>

namespace runtime {

class Runtime;

// Swaps the four entries of `saved_vectors` with the vector table.
void exchange_saved_vectors(Runtime& runtime);

// Program end steps 1 to 4: channels closed, vectors back, text mode, cursor back.
void shut_down(Runtime& runtime);

// Writes the exit stub at `stub_seg`:`stub_offset` and jumps to it: the card
// mapping given back (unless FFFFh), then DOS function 4Ch with return code 0.
void leave_through_exit_stub(Runtime& runtime, std::uint16_t stub_seg, std::uint16_t stub_offset,
                             std::uint16_t card_mapping);

// The string space emptied: the free list, the top, the first free offset, and no PRINT USING format.
void reset_string_space(Runtime& runtime);

}  // namespace runtime
