/*
 * Registers the fill fraction as a property with its setter, which tests for NaN itself because
 * comparisons with NaN are false and a clamp may let it through.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/reflect/component_registration.h"
#include "engine/render/asset_fields.h"

namespace vt {

VT_COMPONENT(Image, "Image");
VT_PROPERTIES(Image, (fill_amount, fill_amount, set_fill_amount));

void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.f : clamp01(amount); }

}  // namespace vt
