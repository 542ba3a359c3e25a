#pragma once
// How a library service is written.  A handler is a plain function on the
// Runtime; it reads its arguments from registers, the work area, the value
// stacks or its inline operands, and returns results the same way.  A
// handler that does nothing special about returning ends with the normal
// return (IRET); the other return kinds are Runtime calls.  Each subsystem
// lists its handlers in its own services.cpp; the library builds the
// 160-entry table from those lists.
#include <cstdint>
#include <span>

namespace runtime {

class Runtime;

using ServiceHandler = void (*)(Runtime&);

struct ServiceDefinition {
    std::uint8_t number = 0;
    ServiceHandler handler = nullptr;
};

using ServiceList = std::span<const ServiceDefinition>;

constexpr unsigned service_count = 160;

// The name of service `number` as the catalogue gives it ("print_str").
const char* service_name(std::uint8_t number);

// One list per subsystem, each defined in that subsystem's services.cpp.
ServiceList dispatch_services();
ServiceList string_services();
ServiceList number_services();
ServiceList console_services();
ServiceList file_services();
ServiceList system_services();

}  // namespace runtime
