// Functions 25h set and 35h get an interrupt vector, 30h the DOS version,
// 44h 00h device information of a handle; and the ending of a run for a
// function this DOS does not offer, which is never passed off as success.
#include <cstdio>

#include "platform/dos/dos.hpp"
#include "platform/machine.hpp"

namespace platform {

namespace {
// The palmtop's DOS answers as version 2.11.
constexpr std::uint8_t version_major = 2;
constexpr std::uint8_t version_minor = 11;
}  // namespace

void Dos::vector_function(std::uint8_t function) {
    Registers& r = machine_.regs();
    if (function == 0x25) return machine_.set_vector(r.al(), FarPtr{r.dx, r.ds});
    const FarPtr target = machine_.vector(r.al());
    r.es = target.segment;
    r.bx = target.offset;
}

void Dos::version() {
    Registers& r = machine_.regs();
    r.set_al(version_major);
    r.set_ah(version_minor);
    r.bx = 0;
    r.cx = 0;
}

void Dos::device_control() {
    Registers& r = machine_.regs();
    if (r.al() != 0x00) {
        char text[16];
        std::snprintf(text, sizeof text, "44h %02Xh", r.al());
        not_provided(text);
    }
    const DosFiles::Outcome outcome = files_->call(0x44, current_psp_);
    set_result(outcome.error);
}

void Dos::not_provided(const std::string& function) {
    // The caller's INT 21h left its return address on the stack, behind the two-byte instruction.
    const Registers& r = machine_.regs();
    const FarPtr back = machine_.memory().read_far(r.ss, r.sp);
    char text[96];
    std::snprintf(text, sizeof text, "DOS function %s is not provided (called at %04X:%04X)", function.c_str(),
                  back.segment, std::uint16_t(back.offset - 2));
    throw MachineFault(text);
}

}  // namespace platform
