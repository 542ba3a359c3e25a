// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/dispatch/service.hpp"
#include "runtime/strings/string_services.hpp"

namespace runtime {

namespace {
constexpr ServiceDefinition services[] = {
    {0x09, string_compare},
    {0x0D, string_concat},
    {0x22, push_string_var},
    {0x23, push_scratch_string},
    {0x24, push_string_const},
    {0x25, lset},
    {0x26, mid_assign},
    {0x27, mid_assign_len},
    {0x45, free_string_var},
    {0x47, rset},
    {0x4A, assign_string},
    {0x54, using_set_format},
    {0x55, using_number},
    {0x56, using_string},
    {0x58, asc},
    {0x5C, cvd},
    {0x5D, cvi},
    {0x5E, cvs},
    {0x64, instr},
    {0x65, instr_from},
    {0x67, len},
    {0x76, val},
    {0x7F, lcase},
    {0x80, left},
    {0x81, mid_from},
    {0x82, mid},
    {0x87, right},
    {0x8B, string_fill_str},
    {0x8D, ucase},
};
}  // namespace

ServiceList string_services() { return services; }

}  // namespace runtime
