// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/dispatch/service.hpp"
#include "runtime/files/file_services.hpp"

namespace runtime {

namespace {
using namespace files;
// Each entry pairs a service number with the handler that serves it, in ascending order and with
// no number twice; a new service goes in at its numeric place. The handler names resolve through
// the using directive above.
constexpr ServiceDefinition services[] = {
    {0x06, close_all_service},
    {0x07, close_channel_service},
    {0x0C, print_file_comma},
    {0x10, print_file_newline},
    {0x18, field_start},
    {0x19, field_item},
    {0x1A, get_next_record},
    {0x1B, get_record},
    {0x1C, get_bytes},
    {0x1E, kill},
    {0x21, line_input_file},
    {0x29, name_file},
    {0x2D, open},
    {0x32, input_file_number},
    {0x33, input_file_string},
    {0x37, print_file_number},
    {0x3A, print_file_str},
    {0x3C, put_next_record},
    {0x3D, put_record},
    {0x3E, put_bytes},
    {0x49, seek},
    {0x4D, print_file_tab},
    {0x5F, eof},
    {0x68, loc},
    {0x69, lof},
    {0x7E, input_file_chars},
};
}  // namespace

// The array has static storage duration, so a list that only refers to its entries stays valid
// after the return.
ServiceList file_services() { return services; }

}  // namespace runtime
