#pragma once
// The pose of a skinned model (content/models/<model>.glb), played from the model's own clips as
// the animation controller on the same object runs its graph: each state of the controller's first
// layer names the clip it plays (`states`; a state not listed counts as moving), and in the
// states marked `moving` the float parameter `speedParameter` chooses idle, walk or run, played at
// speed ÷ the pace the clip was made for so that the feet keep to the ground. A change of clip
// cross-fades over `fadeTime`. An `overlay` plays a clip on the bones from `upperBone` up when its
// trigger is set (a shot's kick, a blow), and holds its last frame for `hold` seconds.
//
// Each frame (late update) the pose gives every bone's transform in the model's frame and the
// skin's joint matrices the renderer draws with; `attachments` (objects named by their path from
// this object's parent, e.g. the hit boxes beside the body) follow their bone, keeping where they
// stood from it in the rest pose. Nothing here needs a display: the game's rules see the same bones
// headless. A model or bone that is missing is one log line and a pose that stays at rest.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vt {

class AnimationController;
class Transform;
struct ModelData;

struct SkinStateClip {
    std::string state;  // a state of the controller's first layer
    std::string clip;   // the model's animation
    bool moving = false;  // idle / walk / run by the speed parameter instead of `clip`
};
BOOST_DESCRIBE_STRUCT(SkinStateClip, (), (state, clip, moving))

struct SkinOverlay {
    std::string trigger;
    std::string clip;
    float hold = 0;  // seconds the last frame stays after the clip
};
BOOST_DESCRIBE_STRUCT(SkinOverlay, (), (trigger, clip, hold))

struct SkinAttachment {
    std::string path;  // from this object's parent
    std::string bone;
};
BOOST_DESCRIBE_STRUCT(SkinAttachment, (), (path, bone))

class SkinnedPose : public Behaviour {
public:
    std::string model;
    std::vector<SkinStateClip> states;
    std::string idleClip = "idle", walkClip = "walk", runClip = "run";
    float walkSpeed = 1.5f, runSpeed = 3.5f;  // m/s the walk and run clips were made for
    std::string speedParameter = "Speed";
    std::vector<SkinOverlay> overlays;
    std::string upperBone = "Spine";
    std::vector<SkinAttachment> attachments;
    float fadeTime = 0.2f;

    struct Shared;  // a model's skeleton and clips, read once per file

    // The model is read and the skeleton known.
    bool ready();
    // A bone (node) by name, or -1.
    int find_bone(std::string_view name);
    // The model as read (its rest skeleton and meshes), null until ready.
    const ModelData* model_data() const;
    // A bone's transform in the model's (this object's) frame, as posed by the last step.
    glm::mat4 bone_to_model(int bone) const;
    // The skin's joint matrices (joint's model transform × inverse bind), one per joint.
    std::span<const glm::mat4> joint_matrices() const { return rt_.joints; }
    // The clip the body plays now (the base, without overlays).
    std::string_view current_clip() const;

    // An outside driver (a ragdoll) poses the body: while the bones are held the clips stop, each
    // bone given by set_bone() keeps that transform (in the model's frame) and every other bone
    // follows its parent at its last local pose; step() then poses the skin and the attachments
    // from them. release_bones() hands the body back to its clips.
    void hold_bones();
    void set_bone(int bone, const glm::mat4& to_model);
    void release_bones();
    bool bones_held() const { return rt_.held; }

    // One step of `delta_time` seconds: clips advanced, bones posed, attachments moved.
    void step(float delta_time);
    void late_update() override;

    BOOST_DESCRIBE_CLASS(SkinnedPose, (),
                         (model, states, idleClip, walkClip, runClip, walkSpeed, runSpeed, speedParameter, overlays,
                          upperBone, attachments, fadeTime),
                         (), ())

private:
    struct Trs {
        Vec3 t{0.f};
        Quat r{1.f, 0.f, 0.f, 0.f};
        Vec3 s{1.f};
    };
    struct Play {
        int clip = -1;
        double time = 0;
        bool loop = true;
    };
    struct Attached {
        Transform* target = nullptr;
        int bone = -1;
        glm::mat4 offset{1.f};  // the object in the bone's frame at rest
    };
    struct Runtime {
        std::shared_ptr<const Shared> shared;
        bool tried = false;
        AnimationController* controller = nullptr;
        std::vector<Trs> pose, from, scratch;
        std::vector<glm::mat4> model_of;  // per node
        std::vector<glm::mat4> joints;
        Play base, walk_run;
        bool moving = false;
        float fade = 0;  // of `from`, 1 at the switch
        int base_key = -100;
        double phase = 0;  // of the walk and run cycles, 0..1
        std::vector<char> upper;  // per node: moved by overlays
        int overlay = -1;
        double overlay_time = 0;
        std::vector<int> overlay_param;  // per overlay: consumed here (no transition tests it)
        std::vector<Attached> attached;
        bool held = false;
        std::vector<glm::mat4> held_of;  // per node, the driver's transform
        std::vector<char> held_set;      // per node: given by the driver
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };

    void bind();
    void sample(const Play& play, std::vector<Trs>& out) const;
    void choose(float delta_time);
    void compose();
    void place_attachments();
    static void blend(Trs& a, const Trs& b, float k);
    int clip_index(std::string_view name) const;

    Runtime rt_;
};

}  // namespace vt
