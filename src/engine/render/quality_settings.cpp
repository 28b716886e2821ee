/*
 * Stores a quality level only after checking its range, since level_name() indexes the names array
 * with it unchecked.
 */
#include "engine/render/quality_settings.h"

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

}  // namespace vt
