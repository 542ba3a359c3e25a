#pragma once
// The text a numeric service builds in `scratch` (work area 00ACh, 32 bytes)
// before it pushes its string result.
#include <string_view>

namespace runtime {
class Runtime;
}

namespace runtime::numbers {

// The bytes from the start of `scratch`; the callers' texts fit its 32 bytes.
void write_scratch(Runtime& runtime, std::string_view bytes);

// A temporary copy of `characters` pushed on the string stack.
void push_text(Runtime& runtime, std::string_view characters);

}  // namespace runtime::numbers
