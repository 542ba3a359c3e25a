#include "runtime/dispatch/runtime.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/dispatch/chain_starter.hpp"
#include "runtime/dispatch/interrupt_handlers.hpp"
#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/raise_routine.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/serial_port.hpp"

namespace runtime {

namespace {
// The return address in the frame at ss:sp, which moves over `size` bytes of
// inline operand there; answers where the operand is.  Inline: the
// dispatcher takes it on every call.
[[gnu::always_inline]] inline platform::FarPtr step_over_inline_operand(platform::Memory& memory, std::uint16_t ss,
                                                                        std::uint16_t sp, std::uint16_t size) {
    const platform::FarPtr at = memory.read_far(ss, sp);
    memory.write16(ss, sp, std::uint16_t(at.offset + size));
    return at;
}

std::string service_label(std::uint8_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02Xh", number);
    return std::string("service ") + text + " " + service_name(number);
}

[[noreturn, gnu::cold, gnu::noinline]] void no_such_service(std::uint8_t number) {
    char text[64];
    std::snprintf(text, sizeof text, "service byte %02Xh names no service", number);
    throw platform::MachineFault(text);
}

void dispatcher(platform::Machine& machine, Runtime& runtime) {
    using namespace platform;
    Registers& r = machine.regs();
    Memory& memory = machine.memory();
    const std::uint16_t library_seg = r.cs, ss = r.ss, sp = r.sp;
    r.flags = std::uint16_t(r.flags | flag::interrupt);
    const FarPtr caller = step_over_inline_operand(memory, ss, sp, 1);
    const std::uint8_t number = memory.read8(caller.segment, caller.offset);
    r.es = caller.segment;
    runtime.set_library_seg(library_seg);
    if (number >= service_count) [[unlikely]] no_such_service(number);
    // Through the table in the library's own segment, as the near return into the handler would go.
    const std::uint16_t handler = memory.read16(library_seg, std::uint16_t(library_layout::service_table + 2 * number));
    // Where the handler is the service's own escape, it runs now, as the machine would run it next.
    // Called from here rather than through the machine's host-entry call, which
    // would then alternate between dispatcher and service and mispredict.
    const auto code = memory.read_words<2>(library_seg, handler);
    if (code[0] == host_escape_word && code[1] == library_entry::service_first + number && machine.boundary_quiet()) {
        r.ip = std::uint16_t(handler + host_escape_size);
        machine.cpu().count_instructions(1);
        return runtime.run_service(number);
    }
    r.ip = handler;
}
}  // namespace

Runtime::Runtime(platform::Machine& machine) : machine_(machine) {
    for (ServiceList list : {dispatch_services(), string_services(), number_services(), console_services(),
                             file_services(), system_services()}) {
        for (const ServiceDefinition& service : list) {
            if (service.number >= service_count || handlers_[service.number])
                throw platform::MachineFault("service list defines " + service_label(service.number) + " twice");
            handlers_[service.number] = service.handler;
        }
    }
    auto& entries = machine.host_entries();
    entries.define(
        library_entry::dispatcher, "library dispatcher",
        [](void* runtime, platform::Machine& m, platform::HostEntryId) { dispatcher(m, *static_cast<Runtime*>(runtime)); },
        this);
    entries.define_interrupt_in_place(library_entry::dispatcher, &Runtime::dispatch_in_place);
    for (unsigned number = 0; number < service_count; ++number) {
        entries.define(
            platform::HostEntryId(library_entry::service_first + number), service_label(std::uint8_t(number)),
            [](void* context, platform::Machine& m, platform::HostEntryId id) {
                auto& runtime = *static_cast<Runtime*>(context);
                runtime.set_library_seg(m.regs().cs);
                runtime.run_service(std::uint8_t(id - library_entry::service_first));
            },
            this);
    }
    define_interrupt_handlers(*this);
    define_chain_starter(*this);
    files::define_serial_receive_handler(*this);
}

// Inline: the service entry, on the path of every call, has it in place.
[[gnu::always_inline]] inline bool Runtime::enter(ServiceHandler body) {
    struct Depth {
        unsigned& depth;
        ~Depth() { --depth; }
    } nesting{++entry_depth_};
    if (entry_depth_ > 1) {
        body(*this);
        return false;
    }
    const std::uint16_t frame_sp = regs().sp;
    try {
        try {
            body(*this);
        } catch (const NestedRaise&) {
            regs().sp = frame_sp;
            raise_routine(*this);
        }
    } catch (const ControlTransfer&) {
        return true;
    }
    return false;
}

void Runtime::run_service(std::uint8_t number) { serve(number); }

[[gnu::always_inline]] inline void Runtime::serve(std::uint8_t number) {
    const ServiceHandler handler = handlers_[number];
    if (!handler) throw platform::MachineFault(service_label(number) + " is not provided yet");
    returned_ = false;
    const bool transferred = enter(handler);
    if (!transferred && !returned_) machine_.iret();
    returned_ = false;
}

// The INT 62h at CS:IP, the dispatcher and the service's escape in one step,
// where the dispatcher would go straight on to that escape: the frame, the
// registers and the count as those three instructions leave them.  The
// table entry and the escape are checked where the installer lays them out
// (one test for the whole image); a hooked vector, or a table entry or
// escape changed in memory, takes the INT after all.
bool Runtime::dispatch_in_place(void* context, platform::Machine& machine, platform::FarPtr dispatcher_at,
                                std::uint8_t* frame) {
    using namespace platform;
    auto& runtime = *static_cast<Runtime*>(context);
    Registers& r = machine.regs();
    Memory& memory = machine.memory();
    const std::uint16_t library_seg = dispatcher_at.segment;
    const FarPtr caller{std::uint16_t(r.ip + 2), r.cs};
    const std::uint8_t number = memory.read8(caller.segment, caller.offset);
    const std::uint8_t* library = memory.contiguous_bytes(library_seg, 0, library_layout::image_end);
    if (number >= service_count || !library) return false;
    const auto handler = std::uint16_t(library_layout::service_stubs + host_escape_size * number);
    const auto escape = host_escape(HostEntryId(library_entry::service_first + number));
    if (Memory::load16(library + library_layout::service_table + 2 * number) != handler ||
        std::memcmp(library + handler, escape.data(), escape.size()) != 0)
        return false;
    Memory::store16(frame, std::uint16_t(caller.offset + 1));
    r.sp = std::uint16_t(r.sp - 6);
    r.flags = std::uint16_t((r.flags & ~flag::trap) | flag::interrupt);
    r.es = caller.segment;
    r.cs = library_seg;
    r.ip = std::uint16_t(handler + host_escape_size);
    machine.cpu().count_instructions(3);
    runtime.set_library_seg(library_seg);
    runtime.serve(number);
    return true;
}

bool Runtime::run_entry(ServiceHandler body) { return enter(body); }

platform::FarPtr Runtime::frame_return() const {
    const auto& r = machine_.regs();
    return machine_.memory().read_far(r.ss, r.sp);
}

std::uint8_t Runtime::inline_byte() {
    auto& memory = machine_.memory();
    const platform::FarPtr at = step_over_inline_operand(memory, regs().ss, regs().sp, 1);
    return memory.read8(at.segment, at.offset);
}

std::uint16_t Runtime::inline_word() {
    auto& memory = machine_.memory();
    const platform::FarPtr at = step_over_inline_operand(memory, regs().ss, regs().sp, 2);
    return memory.read16(at.segment, at.offset);
}

void Runtime::return_with_flags() {
    machine_.far_return(2);
    returned_ = true;
}

void Runtime::continue_at(platform::FarPtr target) {
    machine_.regs().cs = target.segment;
    machine_.regs().ip = target.offset;
    returned_ = true;
}

void Runtime::raise(std::uint16_t error_number) {
    // The stack is the program's data segment even where DS is not (during DOS calls, interrupts).
    machine_.memory().write16(regs().ss, work_area::err_code, error_number);
    raise_routine(*this);
}

void Runtime::call_service(std::uint8_t number) {
    auto& r = machine_.regs();
    const platform::FarPtr resume{r.ip, r.cs};
    const bool outer_returned = returned_;
    machine_.push16(r.flags);
    machine_.push16(library_seg_);
    machine_.push16(r.ip);
    run_service(number);
    r.cs = resume.segment;
    r.ip = resume.offset;
    returned_ = outer_returned;
}

}  // namespace runtime
