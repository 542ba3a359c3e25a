/*
 * Passes text to the runtime as raw bytes, either into the scratch field of the data segment or
 * onto the string stack as a new string.
 */
#include "runtime/numbers/scratch_text.hpp"

#include <span>

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime::numbers {

namespace {
// The span borrows the text's storage, so the characters must outlive its use.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

void write_scratch(Runtime& runtime, std::string_view bytes) {
    runtime.memory().write_block(runtime.data_seg(), work_area::scratch, bytes_of(bytes));
}

void push_text(Runtime& runtime, std::string_view characters) { push_new_string(runtime, bytes_of(characters)); }

}  // namespace runtime::numbers
