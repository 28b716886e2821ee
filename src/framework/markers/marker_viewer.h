#pragma once
// The point of view of the target markers: the camera they are placed for, the point their
// distances are measured from, how they shrink with distance, and the marker layer, the screen
// canvas named "Indicator_Canvas" that every marker's icon hangs under (so the layer can be hidden
// as a whole).
//
// Markers use the viewer enabled last of those still enabled. Without one they use the main camera, no
// shrinking and the layer found or made by name, so a marker works in a scene that has no viewer.
#include <string_view>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace vt {

class MarkerViewer : public Behaviour {
public:
    static constexpr std::string_view kLayerName = "Indicator_Canvas";
    static constexpr int kLayerSortingOrder = 5;  // over the scene's other screen canvases
    static constexpr float kDefaultEdgePadding = 48.f;

    Ref<Camera> viewCamera;        // none: the camera of this object, else the main camera
    Ref<Transform> distanceFrom;   // none: the camera
    Ref<Canvas> markerLayer;       // none: the object named "Indicator_Canvas", made when missing
    float minimumMarkerScale = 0.5f;  // 0..1: the smallest a far marker gets
    float fullScaleDistance = 15.f;   // metres: markers nearer than this show at full size
    float edgePadding = kDefaultEdgePadding;        // pixels kept between an edge arrow and the screen's edge

    // The viewer enabled last of those still enabled; nullptr when there is none.
    static MarkerViewer* active();

    // What a marker uses, with or without a viewer in the scene.
    static Camera* camera_for_markers();
    static Canvas* layer_for_markers();
    static Vec3 distance_origin();  // the camera's position when nothing else is set
    static float edge_padding_for_markers();
    // The scale of a marker `distance` metres away: 1 up to fullScaleDistance, then falling with
    // distance, never below minimumMarkerScale (clamped to 0..1).
    static float scale_for_markers(float distance);

    void awake() override;
    void on_enable() override;
    void on_disable() override;

    BOOST_DESCRIBE_CLASS(MarkerViewer, (),
                         (viewCamera, distanceFrom, markerLayer, minimumMarkerScale, fullScaleDistance, edgePadding),
                         (), ())

private:
    Camera* own_camera() const;
    float scale_at(float distance) const;
};

// The scene's marker layer: the canvas named "Indicator_Canvas", given a Canvas if the object has
// none, or a new root object of that name in the active scene.
Canvas& ensure_marker_layer();

}  // namespace vt
