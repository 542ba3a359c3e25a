// CHDIR (03h), MKDIR (28h) and RMDIR (46h): the path as typed goes to DOS;
// any failure is one fixed error, whatever DOS's own code was.
#include "runtime/dispatch/dos_call.hpp"
#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/file_names.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime::system {

namespace {
void directory_call(Runtime& runtime, std::uint8_t function, std::uint16_t failure) {
    files::name_to_asciiz(runtime, false);
    auto& r = runtime.regs();
    r.ax = std::uint16_t(function << 8);
    r.dx = work_area::line_buffer;
    if (dos_call(runtime) != 0) runtime.raise(failure);
}
}  // namespace

void chdir(Runtime& runtime) { directory_call(runtime, 0x3B, 76); }
void mkdir(Runtime& runtime) { directory_call(runtime, 0x39, 5); }
void rmdir(Runtime& runtime) { directory_call(runtime, 0x3A, 75); }

}  // namespace runtime::system
