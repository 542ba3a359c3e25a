#pragma once
// The library on a machine: its routines registered with the machine, the
// installer's and the loader stub's among them, and KTRUN.COM among the
// machine's built-in files.
#include "runtime/dispatch/runtime.hpp"

namespace installer {

class InstalledLibrary {
public:
    explicit InstalledLibrary(platform::Machine& machine);
    runtime::Runtime& runtime() { return runtime_; }

private:
    runtime::Runtime runtime_;
};

// The installer's code, reached by the near call at 0100h of KTRUN.COM.
void run_installer(platform::Machine& machine);

}  // namespace installer
