/*
 * Bounds test for writes through a descriptor, byte-by-byte copy and raise, kept out of line from
 * StringSpace's inline paths.
 */
#include "runtime/strings/string_space.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

namespace {
namespace hdr = string_space_header;
namespace blk = string_block;
}  // namespace

bool StringSpace::holds(std::uint16_t offset, std::uint16_t length) const {
    if (length == 0) return true;
    // The 2 leaves room for the trailing tag: below a top of 20h, 8 characters at 16h fit, 9 do
    // not.
    return offset >= hdr::size + blk::data && std::uint32_t(offset) + length + 2 <= top();
}

void StringSpace::copy_one_by_one(std::uint16_t from, std::uint16_t to, std::uint16_t count) const {
    for (std::uint16_t k = 0; k < count; ++k)
        memory_.write8(base_ + std::uint16_t(to + k), memory_.read8(base_ + std::uint16_t(from + k)));
}

void raise_string_error(Runtime& runtime, std::uint16_t error) { runtime.raise(error); }

}  // namespace runtime
