#pragma once
// A condition the emulated palmtop cannot carry on from: guest code the
// machine cannot execute, an undefined host entry, a library service that is
// not there.  It ends the whole run with a message; it is never a BASIC error.
#include <stdexcept>
#include <string>

namespace platform {

class MachineFault : public std::runtime_error {
public:
    explicit MachineFault(const std::string& what) : std::runtime_error("machine fault: " + what) {}
};

}  // namespace platform
