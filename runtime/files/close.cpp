// Services 07h CLOSE #n (AX = the channel; one that is not open is no
// error) and 06h CLOSE of every channel.
#include "runtime/dispatch/runtime.hpp"
#include "runtime/files/channel_list.hpp"
#include "runtime/files/file_services.hpp"

namespace runtime::files {

void close_channel_service(Runtime& runtime) {
    if (const std::uint16_t error = close_channel(runtime, runtime.regs().ax)) runtime.raise(error);
}

void close_all_service(Runtime& runtime) {
    if (const std::uint16_t error = close_all_channels(runtime)) runtime.raise(error);
}

}  // namespace runtime::files
