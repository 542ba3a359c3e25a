#include "runtime/files/channel_list.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"
#include "runtime/files/channel.hpp"
#include "runtime/files/file_dos.hpp"
#include "runtime/files/serial_port.hpp"
#include "runtime/strings/string_space.hpp"

namespace runtime {

namespace files {

std::uint16_t close_channel(Runtime& runtime, std::uint16_t number) {
    const auto found = find_channel(runtime, number);
    if (!found) return 0;
    const Channel channel = *found;
    std::uint16_t failure = 0;
    if (channel.serial()) {
        com_close(runtime);
    } else {
        if (channel.mode() & channel_mode::output) {
            // Writing nothing makes DOS cut the file at the current position.
            std::uint16_t written = 0;
            failure = dos_write(runtime, channel.handle(), {0, runtime.data_seg()}, 0, written);
        }
        if (const std::uint16_t error = dos_close(runtime, channel.handle()); !failure) failure = error;
    }
    unlink_channel(runtime, channel);
    if (const std::uint16_t damaged = string_space(runtime).release(channel.block()); !failure) failure = damaged;
    if (failure) runtime.set_word(work_area::err_code, failure);
    return failure;
}

}  // namespace files

std::uint16_t close_all_channels(Runtime& runtime) {
    std::uint16_t first_failure = 0;
    const auto damaged = [&] {
        runtime.set_word(work_area::err_code, string_error::damaged);
        return first_failure ? first_failure : string_error::damaged;
    };
    // A list the program wrote over (or one never set up) may loop, or keep a
    // head that closing does not take off: that is damaged bookkeeping, and
    // the walk ends there instead of going on for ever.
    for (unsigned closed = 0; const auto head = files::first_channel(runtime); ++closed) {
        if (closed == files::most_channels) return damaged();
        const std::uint16_t failure = files::close_channel(runtime, head->number());
        if (!first_failure) first_failure = failure;
        if (const auto still = files::first_channel(runtime); still && still->block() == head->block()) return damaged();
    }
    return first_failure;
}

}  // namespace runtime
