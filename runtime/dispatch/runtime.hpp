#pragma once
// The library as its services see it: the machine, the running program's
// work area (DS:0000), the interrupt frame of the current call and the ways a
// service returns.  It holds no per-program state: that all lives in the
// program's data segment.
#include <cstdint>

#include "platform/machine.hpp"
#include "runtime/dispatch/service.hpp"

namespace runtime {

// Thrown after the library has moved CS:IP and SS:SP somewhere else (the raise
// routine entering an ON ERROR handler, for instance); the service entry
// catches it and lets the machine go on from there.
struct ControlTransfer {};

// Thrown by the raise routine when it is entered inside a nested library
// entry (a handler the library called itself, or one of its interrupt
// handlers reached during a service): the outermost entry drops everything
// above its own frame and raises there, so the error belongs to the
// program's call.
struct NestedRaise {};

class Runtime {
public:
    explicit Runtime(platform::Machine& machine);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    platform::Machine& machine() { return machine_; }
    platform::Memory& memory() { return machine_.memory(); }
    const platform::Memory& memory() const { return machine_.memory(); }
    platform::Registers& regs() { return machine_.regs(); }

    // The work area and the rest of the data segment.
    std::uint16_t data_seg() const { return machine_.regs().ds; }
    std::uint8_t byte(std::uint16_t offset) const { return machine_.memory().read8(data_seg(), offset); }
    void set_byte(std::uint16_t offset, std::uint8_t value) { machine_.memory().write8(data_seg(), offset, value); }
    std::uint16_t word(std::uint16_t offset) const { return machine_.memory().read16(data_seg(), offset); }
    void set_word(std::uint16_t offset, std::uint16_t value) { machine_.memory().write16(data_seg(), offset, value); }

    // The segment the library's code runs in (resident copy or card window).
    std::uint16_t library_seg() const { return library_seg_; }

    // The interrupt frame of the current call, on top of the stack.
    platform::FarPtr frame_return() const;
    // Inline operands behind the service byte: read at the return address, which moves past them.
    std::uint8_t inline_byte();
    std::uint16_t inline_word();

    // Return kinds other than the normal IRET.
    void return_with_flags();                          // far return that drops the saved FLAGS
    void continue_at(platform::FarPtr target);        // the frame is already gone; go on at target
    bool returned() const { return returned_; }

    // Stores the error number and leaves through the raise routine; never returns.
    [[noreturn]] void raise(std::uint16_t error_number);

    // The library calling one of its own handlers: FLAGS and its code segment
    // pushed, a near call; the handler's IRET comes back here.
    void call_service(std::uint8_t number);

    // The service entry: runs handler `number` for the call whose frame is on the stack.
    void run_service(std::uint8_t number);
    void set_library_seg(std::uint16_t segment) { library_seg_ = segment; }

    // Runs a library entry (a service, or one of the library's interrupt
    // handlers) whose frame is on top of the stack.  Only the outermost entry
    // stops a transfer of control (then the machine goes on where the library
    // moved it, and the result is true); inside it the entries nest.
    bool run_entry(ServiceHandler body);
    bool nested_entry() const { return entry_depth_ > 1; }

private:
    // The dispatcher's in-place form of a program's INT 62h (see platform::InterruptInPlace).
    static bool dispatch_in_place(void* runtime, platform::Machine& machine, platform::FarPtr dispatcher_at,
                                  std::uint8_t* frame);
    bool enter(ServiceHandler body);
    // run_service in place: the dispatcher's in-place form has it inline.
    void serve(std::uint8_t number);

    platform::Machine& machine_;
    ServiceHandler handlers_[service_count] = {};
    std::uint16_t library_seg_ = 0;
    bool returned_ = false;
    unsigned entry_depth_ = 0;
};

}  // namespace runtime
