// The services of this subsystem, by number; the library's table is built from this list.
#include "runtime/dispatch/service.hpp"
#include "runtime/numbers/number_services.hpp"
#include "runtime/numbers/other_number_services.hpp"

namespace runtime {

namespace {
using namespace numbers;
constexpr ServiceDefinition services[] = {
    {0x57, fp_abs},       {0x59, fp_atn},      {0x5A, fp_cos},     {0x60, fp_exp},       {0x6A, fp_log},
    {0x73, fp_sin},       {0x74, fp_sqr},      {0x75, fp_tan},     {0x8E, push_int},     {0x8F, push_long},
    {0x90, push_single},  {0x91, push_double}, {0x92, pop_int},    {0x93, pop_long},     {0x94, store_single},
    {0x95, store_double}, {0x96, fp_swap},     {0x97, fp_add},     {0x98, fp_sub},       {0x99, fp_sub_rev},
    {0x9A, fp_mul},       {0x9B, fp_div},      {0x9C, fp_div_rev}, {0x9D, fp_neg},       {0x9E, fp_compare},
    {0x9F, fp_power},
    // STR$, INT, SGN, the radix strings, the packing functions, the random generator
    {0x3F, randomize_seed}, {0x66, fp_int},     {0x70, rnd},        {0x72, fp_sgn},       {0x77, bin_string},
    {0x7B, hex_string},     {0x83, mkd_string}, {0x84, mki_string}, {0x85, mks_string},   {0x86, oct_string},
    {0x88, str_number},     {0x89, str_number_digits},
};
}  // namespace

ServiceList number_services() { return services; }

}  // namespace runtime
