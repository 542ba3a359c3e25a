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
    return offset >= hdr::size + blk::data && std::uint32_t(offset) + length + 2 <= top();
}

std::uint16_t allocate_string(Runtime& runtime, std::uint16_t length) {
    const Allocation allocation = string_space(runtime).allocate(length);
    if (allocation.error != 0) runtime.raise(allocation.error);
    return allocation.offset;
}

void release_string(Runtime& runtime, std::uint16_t offset) {
    if (const std::uint16_t error = string_space(runtime).release(offset); error != 0) runtime.raise(error);
}

}  // namespace runtime
