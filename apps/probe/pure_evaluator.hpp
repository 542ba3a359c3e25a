#pragma once
// Answers requests from the library's pure number routines, with no machine:
// the computation each service carries out, for checking the services
// against it and for checking the routines against other models.
#include "apps/probe/evaluator.hpp"
#include "runtime/numbers/numeric_services.hpp"

namespace apps::probe {

class PureEvaluator final : public Evaluator {
public:
    Answer evaluate(const Request& request) override;

private:
    runtime::numbers::RandomState random_;
};

}  // namespace apps::probe
