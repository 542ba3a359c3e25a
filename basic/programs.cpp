/*
 * Ties one host entry id to both the wrapper that runs a C++ body and the program image that names
 * it, so loading the file leads back to that body.
 */
#include "basic/programs.hpp"

#include <string>

#include "basic/labels.hpp"
#include "platform/dos/dos.hpp"

namespace basic {

void Programs::add(const ProgramDefinition& definition, ProgramBody body) {
    const platform::HostEntryId id = next_id_++;
    machine_.host_entries().define(id, "program " + definition.file_name(), [body = std::move(body)](platform::Machine& m) {
        Basic basic(m);
        basic.call(0x43);  // the first compiled instruction of every program: reset_run_state
        try {
            // A trap caught here has already unwound the whole body, so it ends as a machine
            // fault.
            body(basic);
        } catch (const ErrorTrapped& trapped) {
            throw platform::MachineFault("the library entered the error handler at " + std::to_string(trapped.handler) +
                                         ", where no trap_errors of the program waits");
        }
        basic.end_of_code();
    });
    machine_.dos().add_builtin_file(definition.file_name(), definition.image(id));
}

}  // namespace basic
