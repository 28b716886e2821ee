#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/math.h"

namespace vt {

void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.f : clamp01(amount); }

}  // namespace vt
