#pragma once
// One answer line of the probe protocol: the fields of the request's answer
// kind, always ending with the BASIC error number the service raised.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "runtime/numbers/real.hpp"

namespace apps::probe {

struct RealAnswer {
    runtime::numbers::Real fac{};  // FAC after the service, also when it raised an error
    runtime::numbers::Status status = runtime::numbers::Status::normal;
};
struct FlagsAnswer {
    bool zf = false;
    bool cf = false;
};
// AX or DX:AX; nothing when the service raised an error.
struct IntegerAnswer {
    std::optional<std::int16_t> ax;
};
struct LongAnswer {
    std::optional<std::int32_t> dxax;
};
struct SingleAnswer {
    std::optional<runtime::numbers::Single> single;
};
struct TextAnswer {
    std::optional<std::string> text;
};
struct NoValueAnswer {};

struct Answer {
    std::variant<RealAnswer, FlagsAnswer, IntegerAnswer, LongAnswer, SingleAnswer, TextAnswer, NoValueAnswer> value;
    std::uint8_t error = 0;
};

std::string format_answer(const Answer& answer);

}  // namespace apps::probe
