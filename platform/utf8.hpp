#pragma once
// UTF-8 as the host side speaks it: screen dumps and transcripts are written
// in it, key notation is read in it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

void append_utf8(std::string& out, char32_t ch);

struct DecodedChar {
    char32_t ch = 0;
    std::size_t length_bytes = 0;
};

// The character at the front of `text`; nullopt when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and stray continuation bytes
// included) or `text` is empty.
std::optional<DecodedChar> decode_utf8(std::string_view text);

}  // namespace platform
