#pragma once
// The signals that end a run from outside: SIGTERM (kill) and SIGHUP (the
// terminal window closed).  They end it the way the leave key does, at the
// program's next look at the keyboard or the machine's next look at the
// host, so that the terminal is given back, a card written back and drive
// C:'s temporary folder removed; then the process ends by the signal.  Should
// neither come within two seconds, the signal itself ends the process, with
// only the terminal given back.
namespace apps {

class EndingSignals {
public:
    struct Ended {
        int signal_number = 0;
    };

    // Catches the signals while the object lives.
    EndingSignals();
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // Throws Ended when one of the signals has come.
    static void check();

    // What gives the terminal back from within a signal handler, if anything has it.
    static void set_last_resort(void (*restore_terminal)());
};

// Ends the process by `signal_number`, as if it had never been caught.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace apps
