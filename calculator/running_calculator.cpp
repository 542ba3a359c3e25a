/*
 * Watches the running program from outside: at a key wait it reads the program's own variables
 * from machine memory to learn the layer and whether a command key is awaited.
 */
#include "calculator/running_calculator.hpp"

#include "calculator/stakulus_program.hpp"
#include "platform/bios/keyboard_bios.hpp"

namespace calculator {

namespace {
CalcState state_of(const Edition& edition) {
    // Editions are told apart by address, so a copy of edition_11 would get the other layout.
    return (&edition == &edition_11 ? define_stakul11() : define_stakulus()).state;
}
}  // namespace

RunningCalculator::RunningCalculator(const Edition& edition) : state_(state_of(edition)) {}

void RunningCalculator::key_wait(platform::Machine& machine) {
    const std::uint16_t data_segment = machine.regs().ss;
    const std::uint16_t layer = machine.memory().read16(data_segment, state_.key_layer.offset);
    // Before the program has set its layer, or outside it, the word is no layer.
    layer_ = layer == 1 ? 1 : 0;
    const std::uint16_t blink_count = machine.memory().read16(data_segment, state_.blink_count.offset);
    // Only wait_key advances the blink count; wait_any_key leaves it unchanged.
    reads_command_keys_ = blink_count != last_blink_count_;
    empty_polls_ = machine.keyboard_bios().consecutive_empty_polls();
    last_blink_count_ = blink_count;
}

}  // namespace calculator
