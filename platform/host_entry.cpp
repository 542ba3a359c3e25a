#include "platform/host_entry.hpp"

#include "platform/machine_fault.hpp"

namespace platform {

void HostEntries::define(HostEntryId id, std::string name, HostRoutine routine) {
    if (id >= routines_.size()) throw MachineFault("host entry " + std::to_string(id) + " is out of range");
    routines_[id] = Entry{std::move(name), std::move(routine)};
}

const std::string& HostEntries::name(HostEntryId id) const {
    static const std::string unknown = "(undefined)";
    return defined(id) ? routines_[id].name : unknown;
}

void HostEntries::call(HostEntryId id, Machine& machine) const {
    if (!defined(id)) throw MachineFault("guest code executes undefined host entry " + std::to_string(id));
    routines_[id].routine(machine);
}

}  // namespace platform
