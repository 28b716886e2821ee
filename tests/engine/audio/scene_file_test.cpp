// The audio components in a scene file: a sound source with a built-in clip by name and its
// settings, a listener, the source's operations by name, and bad values refused with their place.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/audio/builtin_clips.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_listener.h"
#include "engine/audio/sound_source.h"
#include "engine/reflect/scene_loader.h"
#include "support/scene_text_fixture.h"
#include "engine/reflect/scene_writer.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

// The source has play_on_awake off so that it is still silent after loading, and the first test
// can tell its own play message from an automatic start.
const char* kScene = R"({"objects": [
  {"name": "Ears", "components": [{"type": "SoundListener"}]},
  {"name": "Siren", "components": [{"type": "SoundSource", "fields": {
    "clip": "alarm", "volume": 0.5, "pitch": 1.25, "loop": true, "mute": true, "spatial_blend": 1, "stereo_pan": -0.5,
    "velocity_update": "dynamic", "ignore_listener_pause": true, "play_on_awake": false, "min_distance": 2,
    "max_distance": 40}}]}
]})";

class AudioSceneFile : public SceneTextTest<EngineTest> {
protected:
    AudioSceneFile() : SceneTextTest("audio.json") {}
};

TEST_F(AudioSceneFile, ASourceGetsItsClipAndSettingsAndPlaysByName) {
    load_text(kScene);
    EXPECT_NE(engine.find("Ears")->get_component<SoundListener>(), nullptr);
    GameObject* siren = engine.find("Siren");
    auto* s = siren->get_component<SoundSource>();
    ASSERT_NE(s, nullptr);
    // This compares the clip handles, not their samples, so it relies on the library returning the
    // same clip each time a name is looked up.
    EXPECT_EQ(s->clip, audio::sound_clip("alarm"));
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    EXPECT_FLOAT_EQ(s->pitch, 1.25f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);
    EXPECT_FLOAT_EQ(s->spatial_blend, 1);
    EXPECT_FLOAT_EQ(s->stereo_pan, -0.5f);
    EXPECT_EQ(s->velocity_update, VelocityUpdate::dynamic);
    EXPECT_TRUE(s->ignore_listener_pause);
    EXPECT_FALSE(s->play_on_awake);
    EXPECT_FLOAT_EQ(s->min_distance, 2);
    EXPECT_FLOAT_EQ(s->max_distance, 40);

    EXPECT_FALSE(s->is_playing());
    siren->send_message("play");
    EXPECT_TRUE(s->is_playing());
    siren->send_message("stop");
    EXPECT_FALSE(s->is_playing());
    // The argument is a time on the audio clock, not a delay: at clock 2 it would be 7. No frame
    // runs before the next check, so the start is still ahead.
    siren->send_message("play_scheduled", static_cast<float>(AudioSystem::ensure(engine).clock() + 5));
    EXPECT_TRUE(s->is_playing());  // waiting counts as playing

    Problems problems;
    // Writing the object back must turn the clip it holds into the name it was loaded by.
    nlohmann::json j = write_object(*siren, problems);
    EXPECT_EQ(j["components"][0]["fields"]["clip"], "alarm");
}

TEST_F(AudioSceneFile, WrongValuesAreProblemsAtTheirPlace) {
    // fields is a whole JSON object pasted into the scene, where is the tail of the expected
    // location, and message need only occur somewhere in the reported text.
    struct Case {
        const char* fields;
        const char* where;
        const char* message;
    };
    // The first message stops after "alarm," because the list of clip names goes on, so clips
    // listed later can change freely.
    const Case cases[] = {
        {R"({"clip": "boom"})", "/clip", "no sound clip 'boom' (one of alarm,"},
        {R"({"clip": 3})", "/clip", "expected a string, got a whole number"},
        {R"({"volume": "loud"})", "/volume", "expected a number, got a string"},
        {R"({"velocity_update": "slow"})", "/velocity_update", "enum VelocityUpdate has no value 'slow'"},
    };
    for (const Case& c : cases) {
        // For the volume case this gives one object with one SoundSource, and the expected
        // location is /objects/0/components/0/fields/volume.
        Problems p = problems_of(std::string(R"({"objects": [{"name": "X", "components": [{"type": "SoundSource", "fields": )") +
                                 c.fields + "}]}]}");
        // A fatal check, since p[0] is read next. Exactly one problem also means that a bad value
        // sets off no follow-up reports.
        ASSERT_EQ(p.size(), 1u) << c.fields;
        EXPECT_EQ(p[0].location, std::string("/objects/0/components/0/fields") + c.where) << c.fields;
        EXPECT_NE(p[0].message.find(c.message), std::string::npos) << p[0].message;
    }
}

}  // namespace
}  // namespace vt::test
