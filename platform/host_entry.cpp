#include "platform/host_entry.hpp"

#include "platform/machine_fault.hpp"

namespace platform {

void HostEntries::define(HostEntryId id, std::string name, HostRoutine routine) {
    if (id >= routines_.size()) throw MachineFault("host entry " + std::to_string(id) + " is out of range");
    routines_[id] = Entry{std::move(name), std::move(routine)};
}

void HostEntries::define(HostEntryId id, std::string name, HostFunction function, void* context) {
    if (id >= routines_.size()) throw MachineFault("host entry " + std::to_string(id) + " is out of range");
    routines_[id] = Entry{std::move(name), nullptr, function, context};
}

const std::string& HostEntries::name(HostEntryId id) const {
    static const std::string unknown = "(undefined)";
    return defined(id) ? routines_[id].name : unknown;
}

void HostEntries::undefined(HostEntryId id) {
    throw MachineFault("guest code executes undefined host entry " + std::to_string(id));
}

}  // namespace platform
