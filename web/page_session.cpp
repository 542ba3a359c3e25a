#include "web/page_session.hpp"

#include <algorithm>
#include <filesystem>

#include "calculator/legend.hpp"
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

namespace {
constexpr const char* kept_folder = "/kept/";
}  // namespace

void PageSession::run() {
    for (;;) {
        try {
            start();
            const std::uint16_t return_code = system_->run(commands_);
            kept_->run_ended(true);
            store_kept(kept_name(), kept_folder + kept_name());
            show_screen_if_changed();
            wait_after_stop("The calculator has ended (return code " + std::to_string(return_code) +
                            "). Press a key to start it again.");
        } catch (const RestartRequested&) {
            if (!fresh_) keep();  // then the loop starts the calculator anew, with the choice made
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
    const std::string path = kept_folder + kept_name();
    if (fresh_) {
        // Forgotten in both places, so that the next keep cannot store the old file again.
        forget_kept(kept_name());
        std::error_code ignored;  // there may be no file
        std::filesystem::remove(path, ignored);
    } else {
        fetch_kept(kept_name(), path);
    }
    system_.reset();
    kept_ = std::make_unique<apps::KeptCalculator>(path, fresh_, "stakulus");
    fresh_ = false;
    system_ = std::make_unique<apps::PalmtopSystem>(options, kept_->resume());
    commands_ = {{"KTRUN", ""}, {choice_.edition == "1.1" ? "STAKUL11" : "STAKULUS", ""}};
    kept_->load(apps::kept_fingerprint(system_->machine(), options, commands_));
    running_ = std::make_unique<calculator::RunningCalculator>(edition());
    typed_.clear();
    shown_layer_ = -1;
    system_->machine().set_no_key_handler([this](bool blocking) { on_no_key(blocking); });
    system_->machine().set_host_poll([this] { on_busy(); });
    shown_text_.clear();
    show_status("");
    poll_deadline_ms_ = now_ms();
    slice_start_ms_ = poll_deadline_ms_;
}

std::string PageSession::kept_name() const {
    return "stakulus-" + choice_.edition + (choice_.keyboard_layout == 0 ? "-en" : "-de") + ".state";
}

void PageSession::keep() {
    if (!kept_ || stopped_) return;
    try {
        kept_->run_ended(false);
        store_kept(kept_name(), kept_folder + kept_name());
    } catch (const std::exception& failure) {
        show_status(std::string("The calculator's memory is not kept: ") + failure.what() + ".");
    }
}

void PageSession::start_fresh() {
    fresh_ = true;
    restart_requested_ = true;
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
    for (const platform::KeyItem& item : items)
        if (item.kind == platform::KeyItem::Kind::key) typed_.push_back({item.bios_key, through_pc_keymap});
    return true;
}

void PageSession::choose(PageChoice choice) {
    choice_ = std::move(choice);
    restart_requested_ = true;
}

void PageSession::on_no_key(bool blocking) {
    if (restart_requested_) throw RestartRequested{};
    running_->key_wait(system_->machine());
    // Kept where the calculator waits for the user, not at every key typed ahead:
    // the last such wait is what a reload goes on from.
    if (typed_.empty()) kept_->key_wait(system_->machine(), running_->main_loop_wait_begins());
    if (deliver_typed_key(blocking)) return;
    // Typed keys held until the program's way of reading them is known: it polls again at once.
    if (!typed_.empty()) return;
    show_legend_if_changed();
    show_screen_if_changed();
    if (blocking) {
        while (typed_.empty() && !restart_requested_) pause(-1);
        if (restart_requested_) throw RestartRequested{};
        deliver_typed_key(blocking);
        poll_deadline_ms_ = now_ms();
        return;
    }
    const double now = now_ms();
    poll_deadline_ms_ = std::max(poll_deadline_ms_ + poll_wait_ms, now - poll_catch_up_ms);
    if (poll_deadline_ms_ > now) pause(poll_deadline_ms_ - now);
    if (restart_requested_) throw RestartRequested{};
}

bool PageSession::deliver_typed_key(bool blocking) {
    if (typed_.empty() || (!blocking && !running_->knows_what_is_read())) return false;
    const TypedKey key = typed_.front();
    typed_.pop_front();
    platform::Machine& machine = system_->machine();
    std::uint16_t bios_key = key.bios_key;
    // The PC keymap acts on command keys; a dialog's answer, and a line being
    // edited while the palmtop's cursor shows, read keys as they are.
    const auto character = std::uint8_t(bios_key);
    if (key.through_pc_keymap && character != 0 && running_->reads_command_keys() &&
        machine.palmtop_bios().cursor_state() == 0) {
        const std::uint8_t sent = calculator::key_sent(character, calculator::Keymap::pc, edition(), choice_.keyboard_layout);
        if (sent != character) bios_key = platform::bios_key_for_character(sent);
    }
    machine.keyboard().push_key(bios_key);
    return true;
}

void PageSession::show_legend_if_changed() {
    if (running_->layer() == shown_layer_) return;
    shown_layer_ = running_->layer();
    show_legend(calculator::legend({&edition(), running_->layer(), calculator::Keymap::pc, choice_.keyboard_layout}));
}

const calculator::Edition& PageSession::edition() const {
    return choice_.edition == "1.1" ? calculator::edition_11 : calculator::edition_201;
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
