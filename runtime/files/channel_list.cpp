#include "runtime/files/channel_list.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime {

void close_all_channels(Runtime& runtime) {
    const std::uint16_t s = runtime.word(work_area::string_seg);
    if (runtime.memory().read16(s, string_space_header::channel_list) == 0) return;
    // Channels can only be opened once files exist; an open one here means damaged state.
    throw platform::MachineFault("open channels found, and channel closing is not provided yet");
}

}  // namespace runtime
