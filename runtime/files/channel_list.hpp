#pragma once
// The open channels: a list of channel blocks in string space whose head is
// word 6 of the string-space header.
namespace runtime {

class Runtime;

// CLOSE with no channel named: closes every open channel, reporting no failure.
void close_all_channels(Runtime& runtime);

}  // namespace runtime
