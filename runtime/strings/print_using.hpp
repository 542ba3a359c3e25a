#pragma once
// The PRINT USING format: a body of its own in the string space, from
// `using_start` to `using_end`, with `using_pos` characters consumed.
#include <cstdint>

namespace runtime {

class Runtime;

// The error path's step: the format copy released and `using_start`
// cleared.  Never raises; answers the release's failure (0 when none).
std::uint16_t discard_using_format(Runtime& runtime);

}  // namespace runtime
