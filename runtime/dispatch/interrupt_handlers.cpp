#include "runtime/dispatch/interrupt_handlers.hpp"

#include <cstdio>

#include "runtime/dispatch/library_layout.hpp"
#include "runtime/dispatch/runtime.hpp"

namespace runtime {

void define_interrupt_handlers(Runtime& runtime) {
    for (std::uint16_t k = 0; k < std::size(library_layout::handled_interrupts); ++k) {
        const std::uint8_t number = library_layout::handled_interrupts[k];
        char name[48];
        std::snprintf(name, sizeof name, "library interrupt %02Xh handler", number);
        // Ctrl-Break is ignored: the IRET behind the entry returns at once.
        platform::HostRoutine routine = [](platform::Machine&) {};
        if (number != 0x23) {
            routine = [number](platform::Machine&) {
                char text[80];
                std::snprintf(text, sizeof text, "interrupt %02Xh reached the library, whose handler is not provided yet",
                              number);
                throw platform::MachineFault(text);
            };
        }
        runtime.machine().host_entries().define(
            platform::HostEntryId(library_entry::interrupt_handler_first + k), name, std::move(routine));
    }
}

}  // namespace runtime
