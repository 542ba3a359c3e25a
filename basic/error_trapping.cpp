/*
 * Sets and clears the library's error trap, and runs statements under a C++ catch that stands for
 * the handler's place in the program.
 */
#include "basic/error_trapping.hpp"

#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
namespace wa = runtime::work_area;

std::uint8_t low(std::uint16_t word) { return std::uint8_t(word); }
std::uint8_t high(std::uint16_t word) { return std::uint8_t(word >> 8); }
}  // namespace

void on_error_goto(Basic& basic, ErrorHandler handler) { basic.call(0x2A, {low(handler.offset), high(handler.offset)}); }

void on_error_goto_0(Basic& basic) { basic.call(0x2A, {0xFF, 0xFF}); }

void resume(Basic& basic) { basic.call(0x44); }

void error(Basic& basic, std::uint16_t number) {
    basic.regs().ax = number;
    basic.call(0x16);
    // Raising an error is expected to leave the call by an exception; coming back here would break
    // the [[noreturn]] promise.
    throw platform::MachineFault("ERROR returned to the program");
}

std::uint16_t err(const Basic& basic) { return basic.word(wa::error_number); }
std::uint16_t erl(const Basic& basic) { return basic.word(wa::error_line); }

bool trap_errors(ErrorHandler handler, const std::function<void()>& statements,
                 const std::function<void()>& handler_statements) {
    try {
        statements();
        return false;
    } catch (const ErrorTrapped& trapped) {
        if (trapped.handler != handler.offset) throw;
    }
    // Runs outside the try block, so an error trapped during the handler's own statements goes to
    // an enclosing trap_errors, not back to this one.
    handler_statements();
    return true;
}

}  // namespace basic
