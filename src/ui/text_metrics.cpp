#include "ui/text_metrics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace ui {

namespace {

PangoWeight pangoWeight(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::regular:
            return PANGO_WEIGHT_NORMAL;
        case Font::Weight::medium:
            return PANGO_WEIGHT_MEDIUM;
        case Font::Weight::semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case Font::Weight::bold:
            return PANGO_WEIGHT_BOLD;
    }
    return PANGO_WEIGHT_NORMAL;
}

// A font map and a context of our own, measuring in points without a surface. Pango objects
// are not shared between threads, so every thread that measures builds one on first use.
class Measurer {
public:
    Measurer() {
        fontMap_ = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), 72.0);
        context_ = pango_font_map_create_context(fontMap_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        layout_ = pango_layout_new(context_);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    ~Measurer() {
        g_object_unref(layout_);
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    double height(const Font& font, std::string_view text, double width) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, font.family.c_str());
        pango_font_description_set_weight(description, pangoWeight(font.weight));
        pango_font_description_set_absolute_size(description, pangoUnits(font.size));
        pango_layout_set_font_description(layout_, description);
        pango_font_description_free(description);

        const bool wraps = std::isfinite(width) && width > 0 && width * PANGO_SCALE < INT_MAX;
        pango_layout_set_width(layout_, wraps ? static_cast<int>(width * PANGO_SCALE) : -1);
        const auto length = static_cast<gssize>(text.size());
        if (g_utf8_validate(text.data(), length, nullptr)) {
            pango_layout_set_text(layout_, text.data(), static_cast<int>(length));
        } else {  // bad bytes are measured as replacement characters
            gchar* valid = g_utf8_make_valid(text.data(), length);
            pango_layout_set_text(layout_, valid, -1);
            g_free(valid);
        }

        PangoRectangle logical{};
        pango_layout_get_extents(layout_, nullptr, &logical);
        return std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
    }

private:
    static double pangoUnits(double points) {
        if (!std::isfinite(points) || points <= 0) return PANGO_SCALE;  // Pango refuses size 0
        return std::min(points, 10000.0) * PANGO_SCALE;
    }

    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

}  // namespace

double textHeight(const Font& font, std::string_view text, double width) {
    if (text.empty()) return 0.0;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return 0.0;
    thread_local Measurer measurer;
    return measurer.height(font, text, width);
}

}  // namespace ui

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig loses one small allocation while it parses its configuration, once per process.
// Leak checking in sanitizer builds of every program that lays out text must not trip on it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
