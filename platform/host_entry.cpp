/*
 * Keeps the host routines by id and makes each reachable through one flat table of callables. Both
 * forms of definition fill the same table slot: a plain function goes in directly, a std::function
 * goes in through run_routine with its own address as the context. Names and routine objects live
 * in blocks made on first use, and a new definition replaces the whole slot, its in-place form
 * included.
 */
#include "platform/host_entry.hpp"

#include "platform/machine_fault.hpp"

namespace platform {

HostEntries::HostEntries() : callable_(std::make_unique<Callable[]>(host_entry_range::end)) {}

void HostEntries::define(HostEntryId id, std::string name, HostRoutine routine) {
    Block& block = block_for(id);
    const std::size_t k = id % block_size;
    block.names[k] = std::move(name);
    block.routines[k] = std::move(routine);
    // The slot points into the heap block, which is never replaced, so the address holds. An empty
    // routine makes the id undefined again.
    callable_[id] = block.routines[k] ? Callable{&run_routine, &block.routines[k], nullptr} : Callable{};
}

void HostEntries::define(HostEntryId id, std::string name, HostFunction function, void* context) {
    Block& block = block_for(id);
    const std::size_t k = id % block_size;
    block.names[k] = std::move(name);
    block.routines[k] = nullptr;
    callable_[id] = function ? Callable{function, context, nullptr} : Callable{};
}

void HostEntries::define_interrupt_in_place(HostEntryId id, InterruptInPlace form) {
    // The in-place form would get the slot's context, which for run_routine is the HostRoutine
    // object and not an owner.
    if (!defined(id) || callable_[id].function == &run_routine)
        throw MachineFault("host entry " + std::to_string(id) + " has no function for an in-place interrupt");
    callable_[id].in_place = form;
}

const std::string& HostEntries::name(HostEntryId id) const {
    static const std::string unknown = "(undefined)";
    return defined(id) ? blocks_[id / block_size]->names[id % block_size] : unknown;
}

HostEntries::Block& HostEntries::block_for(HostEntryId id) {
    if (id >= host_entry_range::end) throw MachineFault("host entry " + std::to_string(id) + " is out of range");
    auto& block = blocks_[id / block_size];
    if (!block) block = std::make_unique<Block>();
    return *block;
}

void HostEntries::run_routine(void* routine, Machine& machine, HostEntryId) {
    (*static_cast<HostRoutine*>(routine))(machine);
}

void HostEntries::undefined(void*, Machine&, HostEntryId id) {
    throw MachineFault("guest code executes undefined host entry " + std::to_string(id));
}

}  // namespace platform
