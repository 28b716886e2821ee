#pragma once
// A screen icon for its object: created once on the first frame under the scene's first canvas,
// it follows the object's place on the main camera's screen and keeps m_edgeBuffer pixels inside
// the screen's edges when the object is off the view. A point behind the camera is mirrored
// through the view's centre and pushed out so that its larger coordinate lies on the top or right
// edge.
#include <memory>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"

namespace vt::game {

class TargetIndicator : public Behaviour {
public:
    Ref<Camera> mainCamera;
    Ref<RectLayout> m_icon;
    Ref<Image> m_iconImage;
    Ref<Canvas> mainCanvas;
    Vec3 m_cameraOffsetUp{0.f};
    Vec3 m_cameraOffsetRight{0.f};
    Vec3 m_cameraOffsetForward{0.f};
    std::shared_ptr<Sprite> m_targetIconOnScreen;
    std::shared_ptr<Sprite> m_targetIconOffScreen;
    float m_edgeBuffer = 0.f;  // pixels, designer range 0 to 100
    Vec3 m_targetIconScale{1.f};
    bool ShowDebugLines = false;

    void InstainateTargetIcon();
    void UpdateTargetIconPosition();
    // v divided by its largest component (or by 0 when none is positive: see the .cpp).
    static Vec3 Vector3Maxamize(const Vec3& v);
    void DrawDebugLines() {}  // editor-only lines; nothing in the game

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(TargetIndicator, (),
                         (mainCamera, m_icon, m_iconImage, mainCanvas, m_cameraOffsetUp, m_cameraOffsetRight,
                          m_cameraOffsetForward, m_targetIconOnScreen, m_targetIconOffScreen, m_edgeBuffer,
                          m_targetIconScale, ShowDebugLines, InstainateTargetIcon, UpdateTargetIconPosition),
                         (), ())
};

// Turns its object about the vertical axis to face the camera that is drawing (nothing when none
// is drawing, as in headless runs).
class LookAtCameraBehaviour : public Behaviour {
public:
    void update() override;

    BOOST_DESCRIBE_CLASS(LookAtCameraBehaviour, (), (), (), ())
};

}  // namespace vt::game
