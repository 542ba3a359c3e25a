#pragma once
// Answers the PRINT USING requests through the library's services on an
// emulated palmtop: a program pushes the format and calls 54h, then pushes
// the real (91h) and calls 55h, or pushes the text and calls 56h, and pops
// the piece; an error is trapped and answered with ERR.  The other requests
// go to the pure routines.
#include <memory>

#include "apps/probe/evaluator.hpp"
#include "apps/probe/pure_evaluator.hpp"

namespace apps::probe {

class ServiceEvaluator final : public Evaluator {
public:
    ServiceEvaluator();
    ~ServiceEvaluator() override;
    Answer evaluate(const Request& request) override;

private:
    struct Palmtop;

    std::unique_ptr<Palmtop> palmtop_;
    PureEvaluator pure_;
};

}  // namespace apps::probe
