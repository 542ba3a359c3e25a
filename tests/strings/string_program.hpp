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

    // Runs the body; answers the number of the error that ended it (from the
    // error report on the screen), 0 when it ended normally.
    int run(std::function<void(basic::Basic&)> body) {
        palmtop.programs.add(definition, [body = std::move(body)](basic::Basic& b) {
            body(b);
            b.call(0x15);
        });
        palmtop.run("KTRUN");
        palmtop.run("T");
        std::smatch found;
        const std::string transcript = palmtop.transcript();
        return std::regex_search(transcript, found, std::regex("Error (\\d+)")) ? std::stoi(found[1]) : 0;
    }
};

// The string stack's depth as compiled code could read it from the work area.
inline int string_depth(basic::Basic& b) {
    return (b.word(runtime::work_area::string_stack_base) - b.word(runtime::work_area::string_sp)) / 4;
}

}  // namespace strings_test
