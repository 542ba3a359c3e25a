// The page's program: one palmtop running the calculator, and the calls by
// which the page's script hands it what the user does.
#include <emscripten.h>

#include "web/page_session.hpp"

namespace {
// The page holds one palmtop; the script's calls reach it here.
web::PageSession* page_session = nullptr;
}  // namespace

extern "C" {

// Keys in the key notation; true when they were taken.
EMSCRIPTEN_KEEPALIVE int page_type(const char* notation, int through_pc_keymap) {
    return page_session && page_session->type(notation, through_pc_keymap != 0);
}

// Starts the calculator anew: edition "2.01" or "1.1", layout 0 (English) or 1 (German); false for others.
EMSCRIPTEN_KEEPALIVE int page_choose(const char* edition, int keyboard_layout) {
    const std::string_view name = edition;
    if (!page_session || (name != "2.01" && name != "1.1") || (keyboard_layout != 0 && keyboard_layout != 1)) return 0;
    page_session->choose({std::string(name), std::uint8_t(keyboard_layout)});
    return 1;
}
}

int main() {
    web::PageSession session;
    page_session = &session;
    session.run();
}
