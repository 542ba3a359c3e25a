#pragma once
// The machine's built-in C++ programs: each is a program file among the
// built-in files whose first compiled instruction is a host entry that runs
// the program's C++ body.
#include <functional>

#include "basic/basic.hpp"
#include "basic/program_definition.hpp"

namespace basic {

using ProgramBody = std::function<void(Basic&)>;

class Programs {
public:
    explicit Programs(platform::Machine& machine) : machine_(machine) {}

    // The body runs behind the first instruction, `reset_run_state`; when it returns, the program's
    // last compiled instructions follow (check_no_resume, end_program).
    void add(const ProgramDefinition& definition, ProgramBody body);

private:
    platform::Machine& machine_;
    platform::HostEntryId next_id_ = platform::host_entry_range::program_first;
};

}  // namespace basic
