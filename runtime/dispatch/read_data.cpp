// Services 40h read_number and 41h read_string: READ takes the next item of
// the program's DATA table.  The table is a list of constant-area offsets in
// the program image, one per item, ended by FFFFh; `data_index` is the byte
// offset of the next entry, and RESTORE is a store into it by compiled code.
#include <vector>

#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/numbers/number_text.hpp"
#include "runtime/numbers/real_stack.hpp"
#include "runtime/strings/string_stack.hpp"

namespace runtime {

namespace {
namespace wa = work_area;

constexpr std::uint16_t end_of_data = 0xFFFF;
constexpr std::uint16_t out_of_data = 4;
constexpr std::uint16_t not_a_number = 2;

// The text of the next item, exactly as written in the source.
std::vector<std::uint8_t> next_item(Runtime& runtime) {
    auto& memory = runtime.memory();
    const std::uint16_t image = runtime.word(wa::code_base_seg);
    const std::uint16_t index = runtime.word(wa::data_index);
    const std::uint16_t item = memory.read16(image, std::uint16_t(runtime.word(wa::data_table_offset) + index));
    if (item == end_of_data) runtime.raise(out_of_data);
    runtime.set_word(wa::data_index, std::uint16_t(index + 2));
    const std::uint16_t at = std::uint16_t(runtime.word(wa::constant_area_offset) + item);
    std::vector<std::uint8_t> text(memory.read8(image, at));
    for (std::uint16_t k = 0; k < text.size(); ++k) text[k] = memory.read8(image, std::uint16_t(at + 1 + k));
    return text;
}
}  // namespace

void read_number(Runtime& runtime) {
    const std::vector<std::uint8_t> text = next_item(runtime);
    const std::span<const std::uint8_t> number = std::span(text).subspan(numbers::skip_blanks(text));
    const numbers::ParsedReal parsed = numbers::parse_real(number);
    if (parsed.status) runtime.set_byte(wa::fp_status, std::uint8_t(*parsed.status));
    // The text-to-number routine pushes its value (+0 for no number) before READ looks at it.
    numbers::real_push(runtime);
    numbers::set_fac(runtime, parsed.value);
    if (parsed.no_number) runtime.raise(not_a_number);
}

void read_string(Runtime& runtime) { push_new_string(runtime, next_item(runtime)); }

}  // namespace runtime
