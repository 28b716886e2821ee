#pragma once
// The root of a user-interface tree drawn over the screen. A root canvas (one without a canvas
// above it) covers the whole screen: its rectangle is the screen size in canvas units and its
// Transform maps canvas units to screen pixels, so that the world position of every element
// below it is its place on the screen in pixels, from the bottom-left corner.
//
// Canvas units follow the scale: with constant_pixel_size one unit is scale_factor pixels; with
// constant_physical_size one unit is scale_factor points (the screen's pixel_density pixels
// each), so that controls keep their size under a finger on every screen density; with
// scale_with_screen_size the layout is authored for reference_resolution and scaled to the
// screen, matching its width (match_width_or_height 0), its height (1) or a blend in between, but
// never smaller than minimum_point_scale points per unit (when above 0): on a small screen of many
// pixels, such as a phone's, the layout keeps its size under a finger and gets fewer units.
// Canvases draw in increasing sorting_order, then in the order they were enabled. A canvas below
// another one is part of its parent's tree; disabling it hides its part.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

enum class CanvasScaleMode { constant_pixel_size, scale_with_screen_size, constant_physical_size };
BOOST_DESCRIBE_ENUM(CanvasScaleMode, constant_pixel_size, scale_with_screen_size, constant_physical_size)

class Canvas : public Behaviour {
public:
    int sorting_order = 0;
    CanvasScaleMode scale_mode = CanvasScaleMode::constant_pixel_size;
    float scale_factor = 1.f;
    Vec2 reference_resolution{800.f, 600.f};
    float match_width_or_height = 0.f;
    float minimum_point_scale = 0.f;

    // Screen pixels per canvas unit.
    float effective_scale() const;
    // The canvas rectangle's size in canvas units.
    Vec2 size() const;
    bool is_root() const;

    // Places a root canvas over the screen (the event system does this every frame).
    void refresh();

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    std::uint64_t enable_serial() const { return serial_; }

    BOOST_DESCRIBE_CLASS(Canvas, (),
                         (sorting_order, scale_mode, scale_factor, reference_resolution, match_width_or_height,
                          minimum_point_scale, refresh),
                         (), ())

private:
    std::uint64_t serial_ = 0;
};

}  // namespace vt
