#pragma once
// A test program on a fresh palmtop: its definition, its body, and the
// BASIC error that ended it, if any.
#include <functional>
#include <regex>
#include <string>

#include "basic/strings.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "support/palmtop.hpp"

namespace strings_test {

struct StringProgram {
    test_support::Palmtop palmtop;
    basic::ProgramDefinition definition{"T.COM"};

    // Runs the body; answers the error number it raised (0 when it ended normally).
    int run(std::function<void(basic::Basic&)> body) {
        palmtop.programs.add(definition, [body = std::move(body)](basic::Basic& b) {
            body(b);
            b.call(0x15);
        });
        palmtop.run("KTRUN");
        try {
            palmtop.run("T");
        } catch (const platform::MachineFault& fault) {
            if (const int error = error_in(fault.what(), std::regex("BASIC error (\\d+)"))) return error;
            throw;
        }
        return error_in(palmtop.transcript(), std::regex("Error (\\d+)"));
    }

    static int error_in(const std::string& text, const std::regex& pattern) {
        std::smatch found;
        return std::regex_search(text, found, pattern) ? std::stoi(found[1]) : 0;
    }
};

// The string stack's depth as compiled code could read it from the work area.
inline int string_depth(basic::Basic& b) {
    return (b.word(runtime::work_area::string_stack_base) - b.word(runtime::work_area::string_sp)) / 4;
}

}  // namespace strings_test
