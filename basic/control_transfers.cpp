/*
 * Brings control back from the running machine to C++ code through labels. Labels::place writes an
 * escape at each label's offset, and executing one throws LabelReached, which unwinds out of
 * basic.call to whoever catches it. The labels have to be placed before the library can jump to
 * one.
 */
#include "basic/control_transfers.hpp"

#include <vector>

#include "platform/machine.hpp"
#include "runtime/dispatch/work_area.hpp"

namespace basic {

namespace {
constexpr const char* label_entry_name = "program label";

// One host entry per machine serves every label: it names the label by the
// address it was executed at.
platform::HostEntryId label_entry(platform::Machine& machine) {
    auto& entries = machine.host_entries();
    // Searched from the top down, so an entry defined by an earlier call is met before a free id
    // and is used again.
    for (platform::HostEntryId id = platform::host_entry_range::end - 1; id >= platform::host_entry_range::program_first;
         --id) {
        if (entries.defined(id) && entries.name(id) == label_entry_name) return id;
        if (!entries.defined(id)) {
            entries.define(id, label_entry_name, [](platform::Machine& m) {
                // IP already stands behind the escape, so its size is taken off to get the label's
                // own offset.
                throw LabelReached{{std::uint16_t(m.regs().ip - platform::host_escape_size)}};
            });
            return id;
        }
    }
    throw platform::MachineFault("no host entry is free for program labels");
}
}  // namespace

void Labels::place(Basic& basic) const {
    const auto escape = platform::host_escape(label_entry(basic.machine()));
    for (int i = 0; i < count_; ++i) {
        std::uint16_t at = (*this)[i].offset;
        for (std::uint8_t b : escape) basic.memory().write8(basic.code_seg(), at++, b);
    }
}

void on_error_goto(Basic& basic, Label handler) {
    basic.call(0x2A, {std::uint8_t(handler.offset), std::uint8_t(handler.offset >> 8)});
}

void resume(Basic& basic) { basic.call(0x44); }

std::int16_t err(const Basic& basic) { return std::int16_t(basic.word(runtime::work_area::error_number)); }

void on_gosub(Basic& basic, std::int16_t selector, std::span<const Label> targets,
              const std::function<void(int)>& run) {
    std::vector<std::uint8_t> table;
    const auto put16 = [&table](std::uint16_t value) {
        table.push_back(std::uint8_t(value));
        table.push_back(std::uint8_t(value >> 8));
    };
    // The inline table is the count, then the offsets, low byte first: two targets give 02h 00h
    // and four more bytes.
    put16(std::uint16_t(targets.size()));
    for (Label target : targets) put16(target.offset);
    int selected = 0;
    try {
        basic.regs().ax = std::uint16_t(selector);
        basic.call(0x2B, table);
    } catch (const LabelReached& reached) {
        for (std::size_t k = 0; k < targets.size() && selected == 0; ++k)
            if (targets[k] == reached.label) selected = int(k + 1);
        // A label outside this table, such as an error handler's, is left to an outer catch.
        if (selected == 0) throw;
    }
    if (selected == 0) return;
    // `run` must leave the machine stack as it found it, or the pop below takes the wrong word.
    run(selected);
    basic.machine().pop16();  // RETURN
}

}  // namespace basic
