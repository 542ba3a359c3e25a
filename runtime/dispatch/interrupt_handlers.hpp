#pragma once
// The library's handlers for interrupts 00h, 04h, 23h and 24h while a
// program runs (their vectors are exchanged in at start and out at end).
namespace runtime {

class Runtime;

void define_interrupt_handlers(Runtime& runtime);

}  // namespace runtime
