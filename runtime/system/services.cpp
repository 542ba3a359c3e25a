// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/dispatch/service.hpp"
#include "runtime/system/system_services.hpp"

namespace runtime {

namespace {
using namespace system;
constexpr ServiceDefinition services[] = {
    {0x03, chdir},
    {0x13, set_date},
    {0x28, mkdir},
    {0x2E, out_port},
    {0x34, poke},
    {0x46, rmdir},
    {0x4E, set_time},
    {0x4F, sound_note},
    {0x50, sound_string},
    {0x62, inp},
    {0x6C, peek},
    {0x78, chr},
    {0x79, command_str},
    {0x7A, date_str},
    {0x8A, string_chars},
    {0x8C, time_str},
};
}  // namespace

ServiceList system_services() { return services; }

}  // namespace runtime
