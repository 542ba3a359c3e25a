// parse_real and VAL on arbitrary bytes: they read a prefix, never past the
// end, and a text without a number gives +0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/numbers/number_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> text(data, size);
    const runtime::numbers::ParsedReal parsed = runtime::numbers::parse_real(text);
    if (parsed.consumed > size) std::abort();
    if (parsed.no_number && parsed.value.bits != 0) std::abort();
    const runtime::numbers::ParsedReal val = runtime::numbers::val_number(text);
    if (val.consumed > size) std::abort();
    return 0;
}
