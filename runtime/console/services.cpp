// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/console/console_services.hpp"
#include "runtime/dispatch/service.hpp"

namespace runtime {

namespace {
using namespace console;
// Each entry carries its own number, so gaps in the numbering need no filler. A number has to stay
// below A0h: the library's service table has 160 words, and host entry service_first + A0h is
// already the dispatcher.
constexpr ServiceDefinition services[] = {
    {0x04, circle},
    {0x08, cls},
    {0x0A, print_comma},
    {0x0B, lprint_comma},
    {0x0E, print_newline},
    {0x0F, lprint_newline},
    {0x11, locate},
    {0x12, set_cursor_visible},
    {0x1D, input_prompt},
    {0x1F, line},
    {0x20, line_input},
    {0x30, input_number},
    {0x31, input_string},
    {0x35, print_number},
    {0x36, lprint_number},
    {0x38, print_str},
    {0x39, lprint_str},
    {0x3B, pset},
    {0x48, screen_mode},
    {0x4B, tab},
    {0x4C, lprint_tab},
    {0x51, trace_line},
    {0x5B, csrlin},
    {0x63, instat},
    {0x6D, point},
    {0x6E, pos},
    {0x71, screen_char},
    {0x7C, inkey},
    {0x7D, input_chars},
};
}  // namespace

// The array has static storage, so it outlives this call.
ServiceList console_services() { return services; }

}  // namespace runtime
