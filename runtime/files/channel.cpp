/*
 * Keeps the open channels in a doubly linked list inside string space, where a back link is the
 * offset of the word pointing to the block, either the list head or another block's next field.
 */
#include "runtime/files/channel.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::files {

Channel::Channel(Runtime& runtime, std::uint16_t block)
    : Channel(runtime.memory(), channel_list_segment(runtime), block) {}

// Reached when header_ is null; the accessors then address each word through the segment.
void Channel::advance_wrapping(std::uint16_t count, std::uint16_t column) {
    set_size(size() + count);
    set_position(position() + count);
    set_column(column);
}

std::optional<Channel> first_channel(Runtime& runtime) {
    const std::uint16_t block = runtime.memory().read16(channel_list_segment(runtime), string_space_header::channel_list);
    if (block == 0) return std::nullopt;
    return Channel(runtime, block);
}

void append_channel(Runtime& runtime, Channel channel) {
    auto& memory = runtime.memory();
    const std::uint16_t segment = channel_list_segment(runtime);
    std::uint16_t link = string_space_header::channel_list;
    // In an empty list `link` stays at the head word; after one block at 0200h it is 0200h, that
    // block's next field.
    for (unsigned steps = 0; memory.read16(segment, link) != 0 && steps < most_channels; ++steps)
        link = std::uint16_t(memory.read16(segment, link) + channel_field::next);
    memory.write16(segment, link, channel.block());
    channel.set_word(channel_field::next, 0);
    channel.set_word(channel_field::back_link, link);
}

void unlink_channel(Runtime& runtime, Channel channel) {
    auto& memory = runtime.memory();
    const std::uint16_t next = channel.word(channel_field::next);
    const std::uint16_t back_link = channel.word(channel_field::back_link);
    // For the first block this rewrites the list head, so it needs no case of its own.
    memory.write16(channel.segment(), back_link, next);
    if (next != 0) Channel(runtime, next).set_word(channel_field::back_link, back_link);
}

}  // namespace runtime::files
