#pragma once
// Interrupt 16h, the keyboard BIOS: 00h waits for a key and takes it, 01h
// reports whether one is waiting (ZF clear, AX = the key, left in the queue).
// When no key is visible the BIOS tells the machine (Machine::no_key_visible),
// whose front end may queue keys, take the dump marker at the front, or end
// the run; then it looks again.  A blocking read keeps asking until a key is
// there.  A front end that needs to know whether a polling program is
// waiting (the second empty poll in a row) reads consecutive_empty_polls.
namespace platform {

class Machine;
class KeyboardQueue;

class KeyboardBios {
public:
    KeyboardBios(Machine& machine, KeyboardQueue& queue);

    // Polls that found no key since the last key was seen or waited for,
    // the one being answered included.
    int consecutive_empty_polls() const { return empty_polls_; }

    // The call that host code is about to make through INT 16h with AH set:
    // when it would come straight here and back, it is answered here, with
    // the frame, flags and registers it leaves, and the answer is true;
    // false, doing nothing, when the call must be made.
    bool call_in_place();

private:
    void handle(Machine& machine);
    void wait_for_key(Machine& machine);
    bool poll(Machine& machine);  // whether a key is waiting (AX = the key)
    [[noreturn]] void not_provided(Machine& machine);

    Machine& machine_;
    KeyboardQueue& queue_;
    int empty_polls_ = 0;
};

}  // namespace platform
