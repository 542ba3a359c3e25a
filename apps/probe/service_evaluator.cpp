#include "apps/probe/service_evaluator.hpp"

#include <regex>
#include <span>
#include <vector>

#include "basic/programs.hpp"
#include "installer/installer.hpp"
#include "platform/machine.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/strings/string_stack.hpp"

namespace apps::probe {

namespace {
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

// One machine with the library resident and the probe program; each request
// runs the program afresh.  A raised error leaves the machine inside the
// program, so the next request gets a new one.
struct ServiceEvaluator::Palmtop {
    Palmtop() {
        const std::uint16_t real = definition.variable(8);
        programs.add(definition, [this, real](basic::Basic& b) {
            runtime::Runtime& library = this->library.runtime();
            const Request& r = *request;
            runtime::push_new_string(library, bytes_of(r.text(0)));
            b.call(0x54);
            if (r.operation == Operation::using_number) {
                for (int k = 0; k < 4; ++k)
                    b.set_word(std::uint16_t(real + 2 * k), std::uint16_t(r.real(1).bits >> (16 * k)));
                b.regs().si = real;
                b.call(0x91);
                b.call(0x55);
            } else {
                runtime::push_new_string(library, bytes_of(r.text(1)));
                b.call(0x56);
            }
            const std::vector<std::uint8_t> piece = runtime::pop_string(library);
            text.emplace(piece.begin(), piece.end());
            b.call(0x15);
        });
        machine->run_command("KTRUN");
    }

    std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
    installer::InstalledLibrary library{*machine};
    basic::Programs programs{*machine};
    basic::ProgramDefinition definition{"PROBE.COM"};
    const Request* request = nullptr;
    std::optional<std::string> text;  // the piece, when no error was raised
};

ServiceEvaluator::ServiceEvaluator() : palmtop_(std::make_unique<Palmtop>()) {}
ServiceEvaluator::~ServiceEvaluator() = default;

Answer ServiceEvaluator::evaluate(const Request& request) {
    if (request.operation == Operation::using_number || request.operation == Operation::using_string)
        return through_services(request);
    return pure_.evaluate(request);
}

Answer ServiceEvaluator::through_services(const Request& request) {
    palmtop_->request = &request;
    palmtop_->text.reset();
    const std::size_t transcript_before = palmtop_->machine->transcript().size();
    std::smatch found;
    try {
        palmtop_->machine->run_command("PROBE");
    } catch (const platform::MachineFault& fault) {
        // A raise routine that stops the machine names the error; anything else is a fault of the probe.
        const std::string what = fault.what();
        if (!std::regex_search(what, found, std::regex("BASIC error (\\d+)"))) throw;
        palmtop_ = std::make_unique<Palmtop>();
        return {TextAnswer{}, std::uint8_t(std::stoi(found[1]))};
    }
    if (palmtop_->text) return {TextAnswer{*palmtop_->text}, 0};
    // The fatal error report: "Error", the number, ...
    const auto& transcript = palmtop_->machine->transcript();
    const std::string report(transcript.begin() + std::ptrdiff_t(transcript_before), transcript.end());
    if (!std::regex_search(report, found, std::regex("Error (\\d+)")))
        throw platform::MachineFault("the probe program ended without its piece or an error report");
    return {TextAnswer{}, std::uint8_t(std::stoi(found[1]))};
}

}  // namespace apps::probe
