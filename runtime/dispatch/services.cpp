// The services of the service interface and program lifecycle.
#include "runtime/dispatch/lifecycle_services.hpp"
#include "runtime/dispatch/service.hpp"

namespace runtime {

namespace {
constexpr ServiceDefinition services[] = {
    {0x05, clear},
    {0x15, end_program},
    {0x17, run_program},
    {0x2F, start_program},
    {0x43, reset_run_state},
    {0x53, release_memory},
};
}  // namespace

ServiceList dispatch_services() { return services; }

}  // namespace runtime
