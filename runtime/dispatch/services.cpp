// The services of the service interface and program lifecycle.
#include "runtime/dispatch/control_services.hpp"
#include "runtime/dispatch/error_services.hpp"
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/service.hpp"

namespace runtime {

namespace {
// Entries are matched to services by their number field, not by their place here, so the list may
// have gaps: 05h follows 02h because 03h and 04h are not in it.
constexpr ServiceDefinition services[] = {
    {0x00, beep},
    {0x01, call_interrupt},
    {0x02, array_element},
    {0x05, clear},
    {0x14, set_def_seg},
    {0x15, end_program},
    {0x16, raise_error},
    {0x17, run_program},
    {0x2A, on_error_goto},
    {0x2B, on_gosub},
    {0x2C, on_goto},
    {0x2F, start_program},
    {0x40, read_number},
    {0x41, read_string},
    {0x42, set_register},
    {0x43, reset_run_state},
    {0x44, resume},
    {0x52, check_no_resume},
    {0x53, release_memory},
    {0x61, fre},
    {0x6B, lpos},
    {0x6F, reg_value},
};
}  // namespace

// The returned span views the static array above, so it stays valid without a copy.
ServiceList dispatch_services() { return services; }

}  // namespace runtime
