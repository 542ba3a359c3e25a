#pragma once
// A test program on a fresh palmtop that calls the number services through
// int 62h with an ON ERROR handler in place, so that a raised error leaves
// the machine as the handler finds it and the program goes on.
#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "basic/error_trapping.hpp"
#include "basic/number_strings.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace number_services_test {

namespace wa = runtime::work_area;

// The bit pattern of a double literal: test operands only, never results.
inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

struct NumberProgram {
    explicit NumberProgram(platform::MachineConfig config = {}) : palmtop(std::move(config)) {}

    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition{"NUMSVC.COM"};
    basic::ErrorHandler handler = definition.error_handler();
    basic::DoubleVar operand = basic::double_variable(definition);
    basic::StringVar result = basic::string_variable(definition);

    // Runs `statements` in the program; then `look` sees the machine as the
    // statements or the error handler left it.  Answers ERR of the error
    // raised (0 when none was).
    std::uint16_t run(const std::function<void(basic::Basic&)>& statements,
                      const std::function<void(basic::Basic&)>& look = {}) {
        std::uint16_t error = 0;
        palmtop.programs.add(definition, [&](basic::Basic& b) {
            basic::on_error_goto(b, handler);
            basic::trap_errors(handler, [&] { statements(b); }, [&] { error = basic::err(b); });
            if (look) look(b);
            if (error != 0) basic::resume(b);
        });
        palmtop.run("KTRUN");
        palmtop.run(definition.file_name());
        return error;
    }

    // A real value in an expression: when evaluated, the pattern is stored
    // in a variable and pushed from there (91h).
    basic::Real value(std::uint64_t pattern) const {
        return basic::Real::pushed_by([variable = operand, pattern](basic::Basic& b) {
            for (unsigned k = 0; k < 4; ++k)
                b.set_word(std::uint16_t(variable.offset + 2 * k), std::uint16_t(pattern >> (16 * k)));
            basic::Real(variable).push(b);
        });
    }

    // t$ = <string expression>, then the characters of t$.
    std::string assigned(basic::Basic& b, const basic::String& text) const {
        basic::let(b, result, text);
        return basic::text(b, result);
    }
};

inline std::uint64_t real_at(const basic::Basic& b, std::uint16_t offset) {
    std::uint64_t pattern = 0;
    for (unsigned k = 0; k < 4; ++k) pattern |= std::uint64_t(b.word(std::uint16_t(offset + 2 * k))) << (16 * k);
    return pattern;
}
inline std::uint64_t fac(const basic::Basic& b) { return real_at(b, wa::fac); }
inline std::uint64_t arg(const basic::Basic& b) { return real_at(b, wa::arg); }

inline int string_depth(const basic::Basic& b) {
    return (b.word(wa::string_stack_base) - b.word(wa::string_sp)) / 4;
}

// `count` bytes of the scratch buffer.
inline std::string scratch(basic::Basic& b, std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t k = 0; k < count; ++k) bytes[k] = char(b.byte(std::uint16_t(wa::scratch + k)));
    return bytes;
}

}  // namespace number_services_test
