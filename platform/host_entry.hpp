#pragma once
// Host entries: C++ routines that stand where guest code would be.  In guest
// memory an entry is the 4-byte escape FE 38 id_lo id_hi, an opcode the 8086
// never uses (group FE /7), so a vector or a far call can point at it like at
// any routine.  When the machine executes the escape it calls the registered
// routine with IP already behind the escape; the routine decides where
// execution continues (an IRET it performs, or plain code behind the escape).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/memory.hpp"

namespace platform {

class Machine;

using HostEntryId = std::uint16_t;
using HostRoutine = std::function<void(Machine&)>;
// The cheaper form for entries on the path of every service call: a plain
// function with its owner as context, told which entry it stands for.
using HostFunction = void (*)(void* context, Machine& machine, HostEntryId id);
// What an entry behind an interrupt vector may offer besides: the whole INT
// to its escape (at `handler`) and the routine, in one step, for an INT that
// host code placed at CS:IP (Machine::run_int_in_place).  It is asked only
// when the boundary has nothing to do even with IF set, with the INT's frame
// already written below SS:SP (`frame`: its six bytes, which wrap nowhere);
// it answers false, changing nothing else, when the INT must be executed
// after all.
using InterruptInPlace = bool (*)(void* context, Machine& machine, FarPtr handler, std::uint8_t* frame);

constexpr std::uint8_t host_escape_opcode = 0xFE;
constexpr std::uint8_t host_escape_modrm = 0x38;
constexpr std::size_t host_escape_size = 4;
// The escape's first two bytes as the word they make in memory.
constexpr std::uint16_t host_escape_word = host_escape_opcode | host_escape_modrm << 8;

// Entry numbers are fixed per owner so that images written by one machine
// (a library file on a card) name the same routines in another.
namespace host_entry_range {
constexpr HostEntryId platform_first = 0x0000;  // ROM: BIOS, DOS, defaults
constexpr HostEntryId library_first = 0x1000;   // the run-time library
constexpr HostEntryId program_first = 0x2000;   // C++ programs
constexpr HostEntryId end = 0x3000;
}  // namespace host_entry_range

constexpr std::array<std::uint8_t, host_escape_size> host_escape(HostEntryId id) {
    return {host_escape_opcode, host_escape_modrm, std::uint8_t(id), std::uint8_t(id >> 8)};
}

class HostEntries {
public:
    HostEntries();
    void define(HostEntryId id, std::string name, HostRoutine routine);
    void define(HostEntryId id, std::string name, HostFunction function, void* context);
    // Gives the entry (defined with a HostFunction) its in-place form of an interrupt, with the same context.
    void define_interrupt_in_place(HostEntryId id, InterruptInPlace form);
    bool defined(HostEntryId id) const { return id < host_entry_range::end && callable_[id].function != &undefined; }
    const std::string& name(HostEntryId id) const;
    void call(HostEntryId id, Machine& machine) const {
        if (id < host_entry_range::end) [[likely]] {
            const Callable& entry = callable_[id];
            return entry.function(entry.context, machine, id);
        }
        undefined(nullptr, machine, id);
    }

    // What a call needs: one flat table over every id, so that a call is one
    // indexed load.  The names and routines stay apart, so that the entries
    // on a hot path share few cache lines.
    struct Callable {
        HostFunction function = &undefined;
        void* context = nullptr;
        InterruptInPlace in_place = nullptr;
    };
    // Where entry `id` is kept, for a caller that holds on to it between
    // calls (the place stays while the entry is defined again); null for an
    // id out of range.
    const Callable* entry(HostEntryId id) const { return id < host_entry_range::end ? &callable_[id] : nullptr; }
    static bool take_interrupt_in_place(const Callable& entry, Machine& machine, FarPtr handler, std::uint8_t* frame) {
        return entry.in_place && entry.in_place(entry.context, machine, handler, frame);
    }

private:
    [[noreturn]] static void undefined(void* context, Machine& machine, HostEntryId id);
    // Runs a HostRoutine: the context is the routine.
    static void run_routine(void* routine, Machine& machine, HostEntryId id);

    // The ids are few and clustered: blocks of 256 names and routines are made as ids in them are defined.
    static constexpr std::size_t block_size = 256;
    struct Block {
        std::array<std::string, block_size> names{};
        std::array<HostRoutine, block_size> routines{};
    };
    Block& block_for(HostEntryId id);

    std::unique_ptr<Callable[]> callable_;
    std::array<std::unique_ptr<Block>, host_entry_range::end / block_size> blocks_{};
};

}  // namespace platform
