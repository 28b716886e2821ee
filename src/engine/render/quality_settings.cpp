/*
 * Holds the quality level and render scale, whose setters keep the old value when the new one is
 * out of range.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"

namespace vt {

bool QualitySettings::set_level(int level) {
    if (level < 0 || level >= level_count) {
        logf("quality level {} does not exist (0..{}); staying at {}", level, level_count - 1, level_);
        return false;
    }
    level_ = level;
    return true;
}

bool QualitySettings::set_render_scale(float scale) {
    // Written as a negated range test so that NaN is refused too.
    if (!(scale >= kMinRenderScale && scale <= kMaxRenderScale)) {
        logf("render scale {} is outside {}..{}; staying at {}", scale, kMinRenderScale, kMaxRenderScale, render_scale_);
        return false;
    }
    render_scale_ = scale;
    return true;
}

float QualitySettings::pixels_per_point(float device_scale) const {
    // A device scale of zero, below zero or NaN gives 1.
    return device_scale > 0.f ? std::min(device_scale, render_scale_) : 1.f;
}

}  // namespace vt
