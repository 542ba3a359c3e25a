/*
 * Answers the two formatting requests by running a small program on an emulated machine, and hands
 * the rest to the pure evaluator. The machine is set up once, with KTRUN run and the program
 * registered; each such request then runs PROBE again. Request and answer pass through two members
 * of Palmtop: evaluate sets them before the run, and the program reads the one and fills in the
 * other.
 */
#include "apps/probe/service_evaluator.hpp"

#include <span>
#include <vector>

#include "basic/error_trapping.hpp"
#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"
#include "runtime/strings/string_stack.hpp"

namespace apps::probe {

namespace {
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

// One machine with the library resident and the probe program; each request
// runs the program afresh, with an error handler that keeps ERR.
struct ServiceEvaluator::Palmtop {
    Palmtop() {
        const std::uint16_t real = definition.variable(8);
        const basic::ErrorHandler handler = definition.error_handler();
        programs.add(definition, [this, real, handler](basic::Basic& b) {
            basic::on_error_goto(b, handler);
            basic::trap_errors(
                handler, [&] { answer = {TextAnswer{use_format(b, real)}, 0}; },
                [&] {
                    // An error raised while formatting ends up here, and its number becomes the
                    // answer's error with an empty text.
                    answer = {TextAnswer{}, std::uint8_t(basic::err(b))};
                    basic::resume(b);
                });
            b.call(0x15);
        });
        machine->run_command("KTRUN");
    }

    // The format installed by 54h, then the field filled by 55h or 56h.
    std::string use_format(basic::Basic& b, std::uint16_t real) {
        runtime::Runtime& runtime = library.runtime();
        runtime::push_new_string(runtime, bytes_of(request->text(0)));
        b.call(0x54);
        if (request->operation == Operation::using_number) {
            for (int k = 0; k < 4; ++k)
                b.set_word(std::uint16_t(real + 2 * k), std::uint16_t(request->real(1).bits >> (16 * k)));
            b.regs().si = real;
            b.call(0x91);
            b.call(0x55);
        } else {
            runtime::push_new_string(runtime, bytes_of(request->text(1)));
            b.call(0x56);
        }
        const std::vector<std::uint8_t> piece = runtime::pop_string(runtime);
        return std::string(piece.begin(), piece.end());
    }

    // The machine is declared first because the library and the programs are built on it; members
    // are also destroyed in reverse order, so it outlives both.
    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
    basic::ProgramDefinition definition{"PROBE.COM"};
    // Borrowed from the caller for the length of one evaluate call, and null until the first one.
    const Request* request = nullptr;
    Answer answer;
};

ServiceEvaluator::ServiceEvaluator() : palmtop_(std::make_unique<Palmtop>()) {}
// Defined here because Palmtop is complete only in this file, and unique_ptr needs the full type
// to delete it.
ServiceEvaluator::~ServiceEvaluator() = default;

Answer ServiceEvaluator::evaluate(const Request& request) {
    if (request.operation != Operation::using_number && request.operation != Operation::using_string)
        return pure_.evaluate(request);
    palmtop_->request = &request;
    // Cleared first so that a run that sets no answer cannot pass on the one from the request
    // before.
    palmtop_->answer = {NoValueAnswer{}, 0};
    palmtop_->machine->run_command("PROBE");
    return palmtop_->answer;
}

}  // namespace apps::probe
