#include "basic/number_strings.hpp"

namespace basic {

namespace service {
constexpr std::uint8_t str_number = 0x88, str_number_digits = 0x89;
}

String str(Real value) {
    return String::pushed_by([value = std::move(value)](Basic& b) {
        value.push(b);
        b.call(service::str_number);
    });
}

String str(Real value, std::int16_t digits) {
    return String::pushed_by([value = std::move(value), digits](Basic& b) {
        value.push(b);
        b.regs().ax = std::uint16_t(digits);
        b.call(service::str_number_digits);
    });
}

}  // namespace basic
