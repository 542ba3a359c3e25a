#pragma once
// The speaker as a log of what was sounded.  The emulator never waits for a
// sound; a front end that can make noise takes the events and plays them.
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct SpeakerEvent {
    enum class Kind { beep, tone };
    Kind kind = Kind::beep;
    std::uint8_t tone_code = 0;        // tones only: the palmtop BIOS tone code
    std::uint16_t duration_units = 0;  // tones only: the duration as the caller gave it
    friend bool operator==(const SpeakerEvent&, const SpeakerEvent&) = default;
};

class Speaker {
public:
    void beep() { events_.push_back({SpeakerEvent::Kind::beep}); }
    void tone(std::uint8_t tone_code, std::uint16_t duration_units) {
        events_.push_back({SpeakerEvent::Kind::tone, tone_code, duration_units});
    }

    const std::vector<SpeakerEvent>& events() const { return events_; }
    // Hands over the events logged so far and starts a fresh log.
    std::vector<SpeakerEvent> take_events() { return std::exchange(events_, {}); }
    void reset() { events_.clear(); }

private:
    std::vector<SpeakerEvent> events_{};
};

}  // namespace platform
