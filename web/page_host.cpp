#include "web/page_host.hpp"

#include <emscripten.h>

#include <stdexcept>

namespace {
EM_JS(void, page_show_screen, (const std::uint8_t* rgb, int width, int height, const char* text), {
    Module.page.showScreen(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height, UTF8ToString(text));
});
EM_JS(void, page_legend_group, (const char* title), { Module.page.legendGroup(UTF8ToString(title)); });
EM_JS(void, page_legend_key, (const char* label, const char* notation, const char* action), {
    Module.page.legendKey(UTF8ToString(label), UTF8ToString(notation), UTF8ToString(action));
});
EM_JS(void, page_legend_shown, (), { Module.page.legendShown(); });
EM_JS(void, page_fetch_kept, (const char* name, const char* path), {
    Module.page.fetchKept(UTF8ToString(name), UTF8ToString(path));
});
EM_JS(int, page_store_kept, (const char* name, const char* path), {
    return Module.page.storeKept(UTF8ToString(name), UTF8ToString(path));
});
EM_JS(void, page_forget_kept, (const char* name), { Module.page.forgetKept(UTF8ToString(name)); });
EM_JS(void, page_show_status, (const char* text), { Module.page.showStatus(UTF8ToString(text)); });
EM_ASYNC_JS(void, page_pause, (double milliseconds), { await Module.page.pause(milliseconds); });
}  // namespace

namespace web {

void show_screen(const std::vector<std::uint8_t>& rgb, int width_pixels, int height_pixels, const std::string& text) {
    page_show_screen(rgb.data(), width_pixels, height_pixels, text.c_str());
}

void show_legend(const std::vector<calculator::LegendGroup>& groups) {
    for (const calculator::LegendGroup& group : groups) {
        page_legend_group(group.title.c_str());
        for (const calculator::LegendKey& key : group.keys)
            page_legend_key(key.label.c_str(), key.notation.c_str(), key.action.c_str());
    }
    page_legend_shown();
}

void fetch_kept(const std::string& name, const std::string& path) { page_fetch_kept(name.c_str(), path.c_str()); }

void store_kept(const std::string& name, const std::string& path) {
    if (!page_store_kept(name.c_str(), path.c_str()))
        throw std::runtime_error("the browser's storage did not take the calculator's memory");
}

void forget_kept(const std::string& name) { page_forget_kept(name.c_str()); }

void show_status(const std::string& text) { page_show_status(text.c_str()); }

void pause(double milliseconds) { page_pause(milliseconds); }

double now_ms() { return emscripten_get_now(); }

}  // namespace web
