/*
 * Turns one Answer into its text line: format_answer visits the variant with Fields, which writes
 * the fields of the kind held, and then appends the error number. An IntegerAnswer of -5 without
 * an error gives ax=-5 error=0; without a value its field reads ax=- instead.
 */
#include "apps/probe/answer.hpp"

#include <cstdio>

#include "apps/probe/request.hpp"

namespace apps::probe {

namespace {

// Pads with zeros to at least the given digits; 17 bytes hold the 16 digits of a 64-bit value and
// the ending zero.
std::string hex(std::uint64_t value, int digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

template <typename T>
std::string number_or_dash(const std::optional<T>& value) {
    return value ? std::to_string(*value) : "-";
}

struct Fields {
    std::string operator()(const RealAnswer& a) const {
        return "fac=" + hex(a.fac.bits, 16) + " status=" + std::to_string(unsigned(a.status));
    }
    std::string operator()(const FlagsAnswer& a) const {
        return std::string("zf=") + (a.zf ? '1' : '0') + " cf=" + (a.cf ? '1' : '0');
    }
    std::string operator()(const IntegerAnswer& a) const { return "ax=" + number_or_dash(a.ax); }
    std::string operator()(const LongAnswer& a) const { return "dxax=" + number_or_dash(a.dxax); }
    std::string operator()(const SingleAnswer& a) const {
        return "single=" + (a.single ? hex(a.single->bits, 8) : std::string("-"));
    }
    std::string operator()(const TextAnswer& a) const { return "text=" + (a.text ? quote_text(*a.text) : "-"); }
    std::string operator()(const NoValueAnswer&) const { return {}; }
};

}  // namespace

std::string format_answer(const Answer& answer) {
    std::string fields = std::visit(Fields{}, answer.value);
    // A NoValueAnswer has no fields, so its line starts directly with error= and no space.
    if (!fields.empty()) fields += ' ';
    return fields + "error=" + std::to_string(unsigned(answer.error));
}

}  // namespace apps::probe
