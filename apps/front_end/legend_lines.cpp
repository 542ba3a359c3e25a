/*
 * Lays out the legend as text lines and cuts text to a given width. Both functions count columns
 * by the bytes that start a UTF-8 character.
 */
#include "apps/front_end/legend_lines.hpp"

namespace apps {

namespace {
// Columns on the terminal: one per character, none for UTF-8's continuation bytes.
int columns_of(const std::string& text) {
    int columns = 0;
    for (const char byte : text) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return columns;
}
}  // namespace

std::vector<std::string> legend_lines(const std::vector<calculator::LegendGroup>& groups, int width) {
    std::vector<std::string> lines;
    for (const calculator::LegendGroup& group : groups) {
        lines.push_back(group.title);
        std::string line;
        for (const calculator::LegendKey& key : group.keys) {
            const std::string item = key.label + " " + key.action;
            // The 2 is the gap between keys: at width 20, 8 columns take another item of up to 10.
            // An item too wide for any line still gets one of its own.
            if (!line.empty() && columns_of(line) + 2 + columns_of(item) > width) {
                lines.push_back(std::move(line));
                line.clear();
            }
            line += (line.empty() ? " " : "  ") + item;
        }
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string first_columns(const std::string& text, int width) {
    int columns = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool starts_character = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        // Cutting only where a character starts keeps sequences whole: "aöb" at width 2 gives
        // "aö", three bytes.
        if (starts_character && columns++ == width) return text.substr(0, at);
    }
    return text;
}

}  // namespace apps
