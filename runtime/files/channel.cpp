#include "runtime/files/channel.hpp"

#include "runtime/dispatch/runtime.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace runtime::files {

namespace {
// A damaged list that loops is not walked forever: string space cannot hold more blocks than this.
constexpr unsigned most_channels = 0x10000 / (channel_field::header_size + 8);

std::uint16_t list_segment(Runtime& runtime) { return runtime.word(work_area::string_seg); }
}  // namespace

Channel::Channel(Runtime& runtime, std::uint16_t block)
    : memory_(&runtime.memory()), segment_(list_segment(runtime)), block_(block) {}

std::uint16_t Channel::word(std::uint16_t field) const {
    return memory_->read16(segment_, std::uint16_t(block_ + field));
}

void Channel::set_word(std::uint16_t field, std::uint16_t value) {
    memory_->write16(segment_, std::uint16_t(block_ + field), value);
}

std::uint32_t Channel::dword(std::uint16_t field) const {
    return word(field) | (std::uint32_t(word(std::uint16_t(field + 2))) << 16);
}

void Channel::set_dword(std::uint16_t field, std::uint32_t value) {
    set_word(field, std::uint16_t(value));
    set_word(std::uint16_t(field + 2), std::uint16_t(value >> 16));
}

std::uint8_t Channel::buffer_byte(std::uint16_t index) const {
    const platform::FarPtr at = buffer(index);
    return memory_->read8(at.segment, at.offset);
}

void Channel::set_buffer_byte(std::uint16_t index, std::uint8_t value) {
    const platform::FarPtr at = buffer(index);
    memory_->write8(at.segment, at.offset, value);
}

std::optional<Channel> find_channel(Runtime& runtime, std::uint16_t number) {
    std::uint16_t block = runtime.memory().read16(list_segment(runtime), string_space_header::channel_list);
    for (unsigned steps = 0; block != 0 && steps < most_channels; ++steps) {
        const Channel channel(runtime, block);
        if (channel.number() == number) return channel;
        block = channel.word(channel_field::next);
    }
    return std::nullopt;
}

Channel find_channel_or_fail(Runtime& runtime, std::uint16_t number) {
    const auto channel = find_channel(runtime, number);
    if (!channel) runtime.raise(file_error::not_open);
    return *channel;
}

std::optional<Channel> first_channel(Runtime& runtime) {
    const std::uint16_t block = runtime.memory().read16(list_segment(runtime), string_space_header::channel_list);
    if (block == 0) return std::nullopt;
    return Channel(runtime, block);
}

void append_channel(Runtime& runtime, Channel channel) {
    auto& memory = runtime.memory();
    const std::uint16_t segment = list_segment(runtime);
    std::uint16_t link = string_space_header::channel_list;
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
    memory.write16(channel.segment(), back_link, next);
    if (next != 0) Channel(runtime, next).set_word(channel_field::back_link, back_link);
}

}  // namespace runtime::files
