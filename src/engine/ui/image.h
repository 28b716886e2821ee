#pragma once
// A picture on a canvas: a sprite tinted by the colour. A filled image shows only the fraction
// fill_amount of itself, cut by the fill method from the fill origin (bars, radial timers).
#include <memory>

#include <boost/describe.hpp>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace vt {

enum class ImageType { simple, sliced, tiled, filled };
enum class FillMethod { horizontal, vertical, radial_90, radial_180, radial_360 };
BOOST_DESCRIBE_ENUM(ImageType, simple, sliced, tiled, filled)
BOOST_DESCRIBE_ENUM(FillMethod, horizontal, vertical, radial_90, radial_180, radial_360)

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
    ImageType type = ImageType::simple;
    FillMethod fill_method = FillMethod::radial_360;
    int fill_origin = 0;             // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: start edge
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    float fill_amount() const { return fill_amount_; }
    // Clamped to 0..1; NaN reads as 0.
    void set_fill_amount(float amount);

    BOOST_DESCRIBE_CLASS(Image, (Graphic),
                         (sprite, type, fill_method, fill_origin, fill_clockwise, preserve_aspect, set_fill_amount), (),
                         ())

private:
    float fill_amount_ = 1.f;
};

}  // namespace vt
