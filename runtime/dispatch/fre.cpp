// Service 61h fre: free memory, pushed as a real.  FRE(-1) counts the DOS
// memory above the string space and the string space's free top above a
// reserve of 1 KB; FRE(-2) the stack never used yet; any other argument the
// string space's free top.  Holes on the free list are never counted.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/real_convert.hpp"
#include "runtime/numbers/real_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

constexpr std::uint16_t string_space_reserve = 1024;
constexpr std::uint16_t string_free_cap = 32750;
constexpr std::uint16_t stack_words_counted = 0x3FFF;

std::uint16_t free_at_top(Runtime& runtime) {
    return runtime.memory().read16(runtime.word(wa::string_seg), string_space_header::free_at_top);
}

std::int32_t memory_free(Runtime& runtime) {
    const std::uint16_t paragraphs = std::uint16_t(runtime.word(wa::memory_end_seg) - runtime.word(wa::string_end_seg));
    const std::uint16_t top = std::uint16_t(free_at_top(runtime) & 0xFFF0);
    return std::int32_t(paragraphs) * 16 + (top > string_space_reserve ? top - string_space_reserve : 0);
}

// The stack was zero-filled at start: the zero words above its bottom were never used.
std::int32_t stack_free(Runtime& runtime) {
    const std::uint16_t header = runtime.word(wa::header_ptr);
    const std::uint16_t bottom =
        runtime.memory().read16(runtime.word(wa::code_base_seg), std::uint16_t(header + program_header::stack_bottom));
    std::uint16_t words = 1;
    while (words < stack_words_counted && runtime.word(std::uint16_t(bottom + 2 * (words - 1))) == 0) ++words;
    return 2 * std::int32_t(words);
}

std::int32_t string_free(Runtime& runtime) {
    const std::uint16_t top = free_at_top(runtime);
    return top < string_free_cap ? top : string_free_cap;
}
}  // namespace

void fre(Runtime& runtime) {
    std::int32_t bytes = 0;
    switch (std::int16_t(runtime.regs().ax)) {
    case -1: bytes = memory_free(runtime); break;
    case -2: bytes = stack_free(runtime); break;
    default: bytes = string_free(runtime); break;
    }
    numbers::real_push(runtime);
    numbers::set_fac(runtime, numbers::long_to_real(bytes));
}

}  // namespace runtime
