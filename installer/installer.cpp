/*
 * Registers the installer as a host routine and offers the library image as a built-in file.
 * Running that file reaches run_installer, which prints the banner and looks at vector 62h. If a
 * library already answers there it exits, otherwise it takes the vector and stays resident.
 */
#include "installer/installer.hpp"

#include "installer/ktrun_image.hpp"
#include "platform/dos/dos.hpp"
#include "runtime/dispatch/library_layout.hpp"

namespace installer {

namespace lay = runtime::library_layout;

InstalledLibrary::InstalledLibrary(platform::Machine& machine) : runtime_(machine) {
    machine.host_entries().define(runtime::library_entry::installer, "KTRUN installer", run_installer);
    machine.dos().add_builtin_file("KTRUN.COM", ktrun_image());
}

void run_installer(platform::Machine& machine) {
    auto& r = machine.regs();
    auto& memory = machine.memory();
    machine.pop16();  // the near call's return address: the banner, not code
    r.ds = r.cs;
    r.dx = lay::banner;
    r.ax = 0x0900;
    machine.call_interrupt(0x21);

    const platform::FarPtr entry = machine.vector(0x62);
    constexpr std::uint16_t banner_start_po = 0x6F50;  // "Po" at 0107h
    // The offset alone could match an unrelated handler, so the banner text in the same segment
    // must match too.
    if (entry.offset == lay::dispatcher && memory.read16(entry.segment, 0x0107) == banner_start_po) {
        r.dx = lay::already_loaded_message;
        r.ax = 0x0900;
        machine.call_interrupt(0x21);
        r.ax = 0x4C00;
        machine.call_interrupt(0x21);
        return;
    }
    machine.set_vector(0x62, platform::FarPtr{lay::dispatcher, r.cs});
    r.ax = 0x3100;
    r.dx = lay::resident_paragraphs;
    machine.call_interrupt(0x21);
}

}  // namespace installer
