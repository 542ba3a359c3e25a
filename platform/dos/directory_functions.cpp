// Functions 39h make directory, 3Ah remove directory, 3Bh change directory,
// 41h delete a file and 56h rename.
#include "platform/devices/clock.hpp"
#include "platform/dos/dos_error.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/machine.hpp"

namespace platform {

// Refuses bad names, device names and unreachable paths before the drive is asked. The directory
// is stamped with the clock's time read inside the callback, at the moment the drive gets the
// request.
DosFiles::Outcome DosFiles::make_directory() {
    Registers& r = machine_.regs();
    const FileName name = file_name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    if (device_name(name.field) != DeviceName::none) return {dos_error::access_denied};
    // A directory DOS could not reach once it is made is never made.
    const auto reachable = name_at(r.ds, r.dx);
    if (!reachable.value.as_directory()) return {dos_error::path_not_found};
    // The second value is true in the functions here that change the drive and false in
    // change_directory, which just looks.
    return guarded({name.drive_letter, true, false}, [&] {
        return name.drive->make_directory(name.path, dos_stamp(machine_.clock().now()));
    });
}

DosFiles::Outcome DosFiles::remove_directory() {
    Registers& r = machine_.regs();
    const auto name = name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    const auto target = name.value.as_directory();
    Drive* on = drive(name.value.drive);
    // An empty target is the root, which cannot be removed.
    if (!target || target->empty() || !on) return {dos_error::path_not_found};
    // The comparison is with the current directory of the drive named, which need not be the
    // default drive. A parent of the current directory does not match here, but CardDrive refuses
    // it because it is not empty.
    if (*target == current_directory(name.value.drive)) return {dos_error::removing_current_directory};
    return guarded({name.value.drive, true, false}, [&] { return on->remove_directory(*target); });
}

DosFiles::Outcome DosFiles::change_directory() {
    Registers& r = machine_.regs();
    const auto name = name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    const auto target = name.value.as_directory();
    Drive* on = drive(name.value.drive);
    if (!target || !on) return {dos_error::path_not_found};
    const Outcome outcome = guarded({name.value.drive, false, false}, [&] { return on->check_directory(*target); });
    // An abort is reported apart from the error code, so both must be clear before the new
    // directory is kept. Each drive has its own entry, and changing one leaves the others alone.
    if (!outcome.error && !outcome.abort) current_directories_[name.value.drive] = *target;
    return outcome;
}

// Device names are refused before the drive is asked, so a name such as that of the console never
// reaches it as a file.
DosFiles::Outcome DosFiles::delete_file() {
    Registers& r = machine_.regs();
    const FileName name = file_name_at(r.ds, r.dx);
    if (name.error) return {name.error};
    if (device_name(name.field) != DeviceName::none) return {dos_error::access_denied};
    return guarded({name.drive_letter, true, false}, [&] { return name.drive->remove(name.path); });
}

// The old name is at DS:DX and the new one at ES:DI. Both are checked in full before the drive is
// asked.
DosFiles::Outcome DosFiles::rename_file() {
    Registers& r = machine_.regs();
    const auto from = name_at(r.ds, r.dx);
    if (from.error) return {from.error};
    const auto to = name_at(r.es, r.di);
    if (to.error) return {to.error};
    const auto from_field = dos_name_field(from.value.name);
    const auto to_field = dos_name_field(to.value.name);
    Drive* on = drive(from.value.drive);
    if (!from_field || !to_field || !on) return {dos_error::path_not_found};
    // A rename moves a directory entry and copies no data, so it cannot cross drives. Past this
    // line the one drive pointer serves both names.
    if (from.value.drive != to.value.drive) return {dos_error::not_same_device};
    if (device_name(*from_field) != DeviceName::none || device_name(*to_field) != DeviceName::none)
        return {dos_error::access_denied};
    return guarded({from.value.drive, true, false},
                   [&] { return on->rename(from.value.with(*from_field), to.value.with(*to_field)); });
}

}  // namespace platform
