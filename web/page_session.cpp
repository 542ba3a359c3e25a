#include "web/page_session.hpp"

#include <algorithm>

#include "calculator/pc_keymap.hpp"
#include "platform/devices/key_notation.hpp"
#include "platform/palmtop_bios/palmtop_bios.hpp"
#include "platform/screen/lcd_picture.hpp"
#include "platform/screen/screen_dump.hpp"
#include "web/page_host.hpp"

namespace web {

namespace {
// An empty poll takes as long as in the terminal UI: 120 of the calculator's
// cursor make half a second.
constexpr double poll_wait_ms = 4;
// Polls that came late (a busy page, a timer the browser held back) are made
// up for up to this long, so the cursor keeps its rate without racing after
// a tab has slept in the background.
constexpr double poll_catch_up_ms = 50;
// A program that runs on without looking for a key still lets the page draw
// and take the user's choices this often.
constexpr double busy_slice_ms = 50;
}  // namespace

void PageSession::run() {
    for (;;) {
        try {
            start();
            std::vector<apps::PalmtopSystem::Command> commands = {{"KTRUN", ""}};
            commands.push_back({choice_.edition == "1.1" ? "STAKUL11" : "STAKULUS", ""});
            const std::uint16_t return_code = system_->run(commands);
            show_screen_if_changed();
            wait_after_stop("The calculator has ended (return code " + std::to_string(return_code) +
                            "). Press a key to start it again.");
        } catch (const RestartRequested&) {
            // the loop starts the calculator anew, with the choice made
        } catch (const platform::RunEnded&) {
            wait_after_stop("The calculator waits for something that cannot come. Press a key to start it again.");
        } catch (const std::exception& failure) {
            wait_after_stop(std::string("The palmtop stopped: ") + failure.what() + ". Press a key to start it again.");
        }
    }
}

void PageSession::start() {
    restart_requested_ = false;
    apps::Options options;
    options.edition = choice_.edition;
    options.keyboard_layout = choice_.keyboard_layout;
    system_.reset();
    system_ = std::make_unique<apps::PalmtopSystem>(options);
    system_->machine().set_no_key_handler([this](bool blocking) { on_no_key(blocking); });
    system_->machine().set_host_poll([this] { on_busy(); });
    shown_text_.clear();
    show_status("");
    poll_deadline_ms_ = now_ms();
    slice_start_ms_ = poll_deadline_ms_;
}

bool PageSession::type(std::string_view notation, bool through_pc_keymap) {
    if (stopped_) {
        restart_requested_ = true;  // any key starts the calculator again
        return true;
    }
    if (!system_) return false;
    std::vector<platform::KeyItem> items;
    try {
        items = platform::parse_key_notation(notation);
    } catch (const platform::KeyNotationError&) {
        return false;
    }
    platform::Machine& machine = system_->machine();
    // Edition 1.1 reads the PC's keys already; while the palmtop's cursor is
    // shown a line is being edited, which reads keys as they are.
    const bool mapped = through_pc_keymap && choice_.edition != "1.1" && machine.palmtop_bios().cursor_state() == 0;
    for (const platform::KeyItem& item : items) {
        if (item.kind != platform::KeyItem::Kind::key) continue;
        const auto character = std::uint8_t(item.bios_key);
        const auto palmtop = mapped && character != 0 ? calculator::palmtop_key_for(character, choice_.keyboard_layout)
                                                      : std::nullopt;
        machine.keyboard().push_key(palmtop ? platform::bios_key_for_character(*palmtop) : item.bios_key);
    }
    return true;
}

void PageSession::choose(PageChoice choice) {
    choice_ = std::move(choice);
    restart_requested_ = true;
}

void PageSession::on_no_key(bool blocking) {
    if (restart_requested_) throw RestartRequested{};
    show_screen_if_changed();
    platform::KeyboardQueue& keyboard = system_->machine().keyboard();
    if (blocking) {
        while (keyboard.empty() && !restart_requested_) pause(-1);
        poll_deadline_ms_ = now_ms();
    } else {
        const double now = now_ms();
        poll_deadline_ms_ = std::max(poll_deadline_ms_ + poll_wait_ms, now - poll_catch_up_ms);
        if (poll_deadline_ms_ > now) pause(poll_deadline_ms_ - now);
    }
    if (restart_requested_) throw RestartRequested{};
}

void PageSession::on_busy() {
    if (now_ms() - slice_start_ms_ < busy_slice_ms) return;
    show_screen_if_changed();
    pause(0);
    if (restart_requested_) throw RestartRequested{};
}

void PageSession::pause(double milliseconds) {
    web::pause(milliseconds);
    slice_start_ms_ = now_ms();
}

void PageSession::show_screen_if_changed() {
    const platform::Lcd& lcd = system_->machine().lcd();
    std::string text = platform::screen_dump(lcd);
    if (text == shown_text_) return;
    show_screen(platform::render_lcd_rgb(lcd), platform::lcd_picture::width_pixels,
                platform::lcd_picture::height_pixels, text);
    shown_text_ = std::move(text);
}

void PageSession::wait_after_stop(const std::string& why) {
    show_status(why);
    stopped_ = true;
    while (!restart_requested_) pause(-1);
    stopped_ = false;
}

}  // namespace web
