#pragma once
// Answers requests through the library's services on an emulated palmtop,
// as a compiled program would get them.  The probe program runs once; for
// every request it goes back to the run state its first instruction found
// (work area, registers, empty string space and stacks), keeping only the
// random generator's state, loads the operands the way compiled code does
// (reals pushed from variables with ARG first, integers in AX, texts pushed
// on the string stack), calls the service through int 62h and reads the
// answer from the registers, the flags, the work area and the string stack.
// An error the service raises enters the program's ON ERROR handler, which
// takes ERR; FAC and fp_status are read then as well.
#include <cstdint>
#include <functional>
#include <vector>

#include "apps/probe/evaluator.hpp"
#include "platform/registers.hpp"

namespace basic {
class Basic;
}

namespace apps::probe {

class MachineEvaluator final : public Evaluator {
public:
    // Starts a machine with the library, runs the probe program on it and
    // calls `session` from inside the program; the program ends when
    // `session` returns.
    static void run(const std::function<void(Evaluator&)>& session);

    Answer evaluate(const Request& request) override;

private:
    struct Program;
    MachineEvaluator(basic::Basic& basic, const Program& program);

    void start_from_fresh_state();
    void load_operands(const Request& request, bool takes_format);
    void push_text(const std::string& text);

    basic::Basic& basic_;
    const Program& program_;
    std::vector<std::uint8_t> fresh_work_area_;
    platform::Registers fresh_registers_;
};

}  // namespace apps::probe
