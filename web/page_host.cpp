/*
 * Hands screens, status lines and pauses to the page's script, turning C++ pointers into
 * JavaScript values.
 */
#include "web/page_host.hpp"

#include <emscripten.h>

namespace {
// The script gets a view into the program's memory, three bytes a pixel, so it must copy what it
// keeps past the call.
EM_JS(void, page_show_screen, (const std::uint8_t* rgb, int width, int height, const char* text), {
    Module.page.showScreen(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height, UTF8ToString(text));
});
EM_JS(void, page_show_status, (const char* text), { Module.page.showStatus(UTF8ToString(text)); });
// Suspends the C++ stack until the promise settles; page_type and page_choose can run meanwhile
// and change the session.
EM_ASYNC_JS(void, page_pause, (double milliseconds), { await Module.page.pause(milliseconds); });
}  // namespace

namespace web {

void show_screen(const std::vector<std::uint8_t>& rgb, int width_pixels, int height_pixels, const std::string& text) {
    page_show_screen(rgb.data(), width_pixels, height_pixels, text.c_str());
}

void show_status(const std::string& text) { page_show_status(text.c_str()); }

void pause(double milliseconds) { page_pause(milliseconds); }

double now_ms() { return emscripten_get_now(); }

}  // namespace web
