#include "platform/host_entry.hpp"

#include "platform/machine_fault.hpp"

namespace platform {

void HostEntries::define(HostEntryId id, std::string name, HostRoutine routine) {
    slot(id) = Entry{std::move(name), std::move(routine)};
}

void HostEntries::define(HostEntryId id, std::string name, HostFunction function, void* context) {
    slot(id) = Entry{std::move(name), nullptr, function, context};
}

const std::string& HostEntries::name(HostEntryId id) const {
    static const std::string unknown = "(undefined)";
    return defined(id) ? find(id)->name : unknown;
}

HostEntries::Entry& HostEntries::slot(HostEntryId id) {
    if (id >= host_entry_range::end) throw MachineFault("host entry " + std::to_string(id) + " is out of range");
    auto& block = blocks_[id / block_size];
    if (!block) block = std::make_unique<Block>();
    return (*block)[id % block_size];
}

void HostEntries::undefined(HostEntryId id) {
    throw MachineFault("guest code executes undefined host entry " + std::to_string(id));
}

}  // namespace platform
