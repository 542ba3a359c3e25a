#pragma once
// Interrupt 16h, the keyboard BIOS: 00h waits for a key and takes it, 01h
// reports whether one is waiting (ZF clear, AX = the key, left in the queue).
//
// A program counts as waiting for a key at a blocking read that finds none,
// and at the second poll in a row that finds none.  At that moment a dump
// marker at the front of the queue is taken (the dump taker writes the
// screen) and the keys behind it become visible.  If there is still no key,
// the key waiter is asked (a front end reads its terminal and queues what was
// typed); without a waiter the keys are used up and the run ends with
// KeysUsedUp.  A waiter is also asked at every empty poll, so that a front
// end can pause briefly instead of letting a polling program spin.
#include <functional>

namespace platform {

class Machine;
class KeyboardQueue;

// Thrown out of the interrupt when a program waits for a key that will not come.
struct KeysUsedUp {};

struct KeyWait {
    bool blocking = true;  // a read that waits; false for a poll
    int empty_polls = 0;   // polls in a row that found no key, this one included
};

class KeyboardBios {
public:
    KeyboardBios(Machine& machine, KeyboardQueue& queue);

    void set_dump_taker(std::function<void()> taker) { dump_taker_ = std::move(taker); }
    void set_key_waiter(std::function<void(KeyWait)> waiter) { key_waiter_ = std::move(waiter); }

private:
    void handle(Machine& machine);
    void wait_for_key(Machine& machine);
    void poll(Machine& machine);
    bool take_dump_if_waiting();

    KeyboardQueue& queue_;
    int empty_polls_ = 0;
    std::function<void()> dump_taker_{};
    std::function<void(KeyWait)> key_waiter_{};
};

}  // namespace platform
