#pragma once
// Something that answers probe requests.  Every request starts from an empty
// run state except the random generator, whose seed an evaluator keeps from
// one request to the next.
#include "apps/probe/answer.hpp"
#include "apps/probe/request.hpp"

namespace apps::probe {

class Evaluator {
public:
    virtual ~Evaluator() = default;
    virtual Answer evaluate(const Request& request) = 0;
};

}  // namespace apps::probe
