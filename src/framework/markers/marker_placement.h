#pragma once
// Where a target's marker goes on the screen of a camera: over the target while its point lies
// in front of the camera and inside the camera's area (less the edge padding), else on the edge of
// that area as an arrow turned towards the target.
//
// The edge side of a point behind the camera is taken from where the point really lies around the
// camera (its position in the camera's own axes), not from the camera's projection, which mirrors
// such points through the centre of the view: a target behind and to the left shows on the left
// edge. A target straight behind (or exactly at the camera) shows at the bottom middle, its arrow
// pointing down: turn round.
#include "engine/core/math.h"

namespace vt {

class Camera;

struct MarkerPlacement {
    bool on_screen = false;
    Vec2 position{0.f};      // screen pixels from the bottom-left corner
    Vec2 direction{0.f, 1.f};  // unit; from the view's centre towards the target (off screen only)
    float depth = 0.f;       // along the camera's forward; negative behind it
};

[[nodiscard]] MarkerPlacement place_marker(const Camera& camera, const Vec3& target, float edge_padding);

// The rotation about the screen's normal that turns an arrow drawn pointing up (+Y) along
// `direction`.
[[nodiscard]] Quat arrow_rotation(Vec2 direction);

}  // namespace vt
