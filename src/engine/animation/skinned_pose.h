#pragma once
// The pose of a skinned model (content/models/<model>.glb), played from the model's own clips as
// the animation controller on the same object runs its graph: each state of the controller's first
// layer names the clip it plays (`states`; a state not listed counts as moving), and in the
// states marked `moving` the float parameter `speedParameter` chooses idle, walk or run, played at
// speed ÷ the pace the clip was made for so that the feet keep to the ground. A change of clip
// cross-fades over `fadeTime`. An `overlay` plays a clip on the bones from `upperBone` up when its
// trigger is set (a shot's kick, a blow), and holds its last frame for `hold` seconds; it can be
// stretched to a float parameter's seconds (a reload for the reload's time) or timed so that one
// of its events falls a parameter's seconds after the trigger (a shot's frame on the shot, a
// strike's on the blow).
//
// Aiming (`aim_at`): the `aimBones` (a chain, parents first: the spine, the chest) share a turn
// in yaw and pitch, on top of whatever the clips play, so that `aimBone` (the muzzle) points at
// the target as it pointed forward in the rest pose; limited to `aimYawLimit` / `aimPitchLimit`
// degrees, eased in and out over `aimTime`. Everything above the chain (arms, gun, head, the
// boxes on them) turns with it. Standing or moving, the upper body plays `aimClip` meanwhile (the
// rifle at the shoulder), under the overlays.
//
// Clip events (the model's animation extras "events", see ModelClipEvent) are raised when the
// clip's playback passes them: sent as messages to this object and its parent (the figure's
// root) and kept until the next step (`raised`).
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
struct ModelClipEvent;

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
    std::string lengthParameter;  // a float: the seconds the whole clip takes (0 or none: its own)
    std::string alignEvent;       // the clip's event that falls `alignParameter`'s seconds after the trigger
    std::string alignParameter;   // a float (none: 0, the event at once)
};
BOOST_DESCRIBE_STRUCT(SkinOverlay, (), (trigger, clip, hold, lengthParameter, alignEvent, alignParameter))

struct SkinAimBone {
    std::string bone;
    float weight = 0.5f;  // its share of the turn
};
BOOST_DESCRIBE_STRUCT(SkinAimBone, (), (bone, weight))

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
    std::vector<SkinAimBone> aimBones{{"Spine", 0.4f}, {"Chest", 0.6f}};
    std::string aimBone = "Muzzle";  // none: the figure does not aim
    std::string aimClip = "aim";     // played on the upper body while aiming (standing or moving)
    float aimYawLimit = 75, aimPitchLimit = 50;  // degrees either way
    float aimTime = 0.06f;  // seconds the turn takes to ease to its goal (about two thirds of the way)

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
    // The clip the body plays now (the base, without overlays), and the overlay's clip over it.
    std::string_view current_clip() const;
    std::string_view current_overlay() const;

    // Turns the upper body towards a point (world) from the next step on, until stop_aiming.
    void aim_at(const Vec3& world_point);
    void stop_aiming();
    bool aiming() const { return rt_.aim_on; }
    // The turn applied by the last step, degrees (x yaw to the right, y pitch up).
    glm::vec2 aim_turn() const { return {rt_.yaw * kRad2Deg, rt_.pitch * kRad2Deg}; }
    // The aim bone's place and the way it points (world), as posed by the last step.
    Vec3 aim_origin() const;
    Vec3 aim_direction() const;
    // Whether the last step raised a clip event of that name.
    bool raised(std::string_view event) const;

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
                          upperBone, attachments, fadeTime, aimBones, aimBone, aimClip, aimYawLimit,
                          aimPitchLimit, aimTime),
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
        double overlay_time = 0;   // into its clip
        double overlay_age = 0;    // since its trigger
        double overlay_end = 0;    // age at which its clip ends
        float overlay_rate = 1;    // clip seconds per second
        float overlay_weight = 0;  // as last shown
        float overlay_carry = 0;   // weight when (re)triggered
        bool overlay_fresh = false;  // triggered this step
        // Aiming: the chain's nodes and shares, the aim bone and its rest forward (its own frame).
        std::vector<int> aim_nodes;
        std::vector<float> aim_weights;
        int aim_node = -1;
        Vec3 aim_axis{0.f, 0.f, 1.f};
        bool aim_on = false;
        Vec3 aim_target{0.f};
        float yaw = 0, pitch = 0;  // radians, as applied
        float aim_weight = 0;      // of the aim clip
        double aim_time = 0;
        std::vector<const ModelClipEvent*> raised;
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
    // `only`: the nodes to sample (per node), the others left as they are.
    void sample(const Play& play, std::vector<Trs>& out, const std::vector<char>* only = nullptr) const;
    void choose(float delta_time);
    void compose();
    void place_attachments();
    void start_overlay(std::size_t index);
    void raise_events(int clip, double from, double to, bool include_from, bool loop);
    void bind_aim();
    bool turn_upper_body(float delta_time);
    void play_aim_clip(float delta_time, bool locomotion);
    void aim_goal(const glm::mat4& world_to_model, float& yaw, float& pitch) const;
    static void blend(Trs& a, const Trs& b, float k);
    int clip_index(std::string_view name) const;

    Runtime rt_;
};

}  // namespace vt
