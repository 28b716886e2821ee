// The game's sound files as a player hears them: decoded from content/sounds, mixed by the mixer
// and the audio system in scripted situations, and measured for what a listener notices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_listener.h"
#include "engine/audio/sound_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/build_list.h"
#include "listening.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::test;

namespace {

constexpr int kRate = 48000;

std::filesystem::path sounds_dir() { return find_content_dir() / "sounds"; }

std::shared_ptr<const SoundClip> sound(const std::string& name) {
    auto clip = audio::load_ogg(name, sounds_dir() / (name + ".ogg"));
    EXPECT_TRUE(clip) << name;
    return clip;
}

// The guns of the game, by their prefab's file name, with their time between shots.
std::map<std::string, double> guns() {
    std::ifstream in(find_content_dir() / "data" / "guns.json");
    const auto j = nlohmann::json::parse(in, nullptr, true, true);
    std::map<std::string, double> out;
    for (const auto& g : j["guns"]) {
        std::string prefab = g["prefab"];
        prefab = std::filesystem::path(prefab).stem().string();
        out[prefab] = g["fireRate"];
    }
    return out;
}

// Renders the sources for `seconds` in the audio system's block size.
std::vector<float> mix(Mixer& m, std::vector<MixSource*> sources, double seconds) {
    const int total = static_cast<int>(seconds * m.sample_rate());
    std::vector<float> out(static_cast<size_t>(total) * 2);
    for (int done = 0; done < total; done += AudioSystem::kBlockFrames)
        m.render(sources, out.data() + static_cast<size_t>(done) * 2, std::min(AudioSystem::kBlockFrames, total - done));
    return out;
}

// Ten shots of a gun at its fire rate, as its fire source plays them.
std::vector<float> ten_shots(const std::string& gun, double interval) {
    Mixer m(kRate);
    MixSource s;
    auto clip = sound("shot_" + gun);
    for (int i = 0; i < 10; ++i) s.play_one_shot(clip, 0.9f, std::llround(i * interval * kRate));
    return mix(m, {&s}, 10 * interval + clip->length());
}

}  // namespace

// Every effect sits at -20 dBFS and every piece of music at -26 dBFS (the loudest 400 ms window's
// power, within 1 dB), no peak passes -1 dBFS, and the set stays small enough for a phone.
TEST(SoundContent, EveryFileDecodesAtTheSetsLoudnessWithoutClipping) {
    std::uintmax_t bytes = 0;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(sounds_dir())) {
        if (e.path().extension() != ".ogg") continue;
        const std::string name = e.path().stem().string();
        bytes += e.file_size();
        ++files;
        auto clip = audio::load_ogg(name, e.path());
        ASSERT_TRUE(clip) << name;
        const bool music = name.starts_with("music_") || name.starts_with("sting_");
        EXPECT_EQ(clip->channels(), music ? 2 : 1) << name;
        const double target = music ? -26.0 : -20.0;
        EXPECT_NEAR(loudest_window_db(clip->samples(), clip->channels(), clip->sample_rate(), 0.4), target, 1.0) << name;
        EXPECT_LE(peak(clip->samples()), 0.891f) << name;
    }
    EXPECT_GE(files, 60);
    EXPECT_LT(bytes, 2500u * 1024u);
}

TEST(SoundContent, AFileThatDoesNotDecodeIsSilenceAndOneLogLine) {
    LogCapture cap;
    const std::vector<unsigned char> junk(300, 0x4f);
    EXPECT_EQ(audio::decode_ogg("broken", junk), nullptr);
    EXPECT_TRUE(cap.contains("sound 'broken' is not Ogg Vorbis"));
    EXPECT_EQ(audio::load_ogg("absent", "/nonexistent/absent.ogg"), nullptr);
    EXPECT_TRUE(cap.contains("sound 'absent': /nonexistent/absent.ogg cannot be read"));
    // The library prefers the file and keeps the built-in sound for names without one.
    EXPECT_EQ(audio::sound_clip("shot_pistol")->sample_rate(), 32000);
    EXPECT_EQ(audio::sound_clip("shot_light")->sample_rate(), 22050);
    EXPECT_EQ(audio::sound_clip("no_such_sound"), nullptr);
}

// Each gun's shot differs from every other gun's by at least 6 dB on average over its loudness
// envelope (10 ms steps over 400 ms) or its spectrum (24 bands, 60 Hz to 12 kHz); ten shots at
// the fire rate never clip, and the quick guns' shots stay apart: between two shots the sound
// falls at least 6 dB below the shot.
TEST(SoundContent, EveryGunSoundsItsOwnAndItsBurstsDoNotSmear) {
    struct Heard {
        std::string gun;
        std::vector<double> env, spec;
    };
    std::vector<Heard> heard;
    for (const auto& [gun, interval] : guns()) {
        const std::vector<float> out = ten_shots(gun, interval);
        ASSERT_LE(peak(out), 1.0f) << gun;
        const std::vector<float> left = channel(out, 2, 0);
        const std::vector<float> one = channel(sound("shot_" + gun)->samples(), 1, 0);
        heard.push_back({gun, envelope_db(one, 32000, 0.01, 40), spectrum_db(one, 32000)});
        if (interval < 0.15) {
            const auto step = static_cast<size_t>(interval * kRate);
            const auto w = static_cast<size_t>(0.005 * kRate);
            for (int shot = 1; shot < 9; ++shot) {
                double loud = -200, quiet = 0;
                for (size_t a = static_cast<size_t>(shot) * step; a + w < static_cast<size_t>(shot + 1) * step; a += w) {
                    const double db = to_db(power(std::span<const float>(left).subspan(a, w)));
                    loud = std::max(loud, db);
                    quiet = std::min(quiet, db);
                }
                EXPECT_LT(quiet, loud - 6) << gun << " shot " << shot;
            }
        }
    }
    ASSERT_EQ(heard.size(), 7u);
    for (size_t a = 0; a < heard.size(); ++a)
        for (size_t b = a + 1; b < heard.size(); ++b) {
            const double env = distance_db(heard[a].env, heard[b].env);
            const double spec = distance_db(heard[a].spec, heard[b].spec);
            EXPECT_TRUE(env >= 6 || spec >= 6) << heard[a].gun << " vs " << heard[b].gun << ": envelope " << env
                                               << " dB, spectrum " << spec << " dB";
        }
}

// Each gun's reload lasts its reload animation (guns.json's reload time), and its enemies' far
// shot is duller than the player's own.
TEST(SoundContent, ReloadsFollowTheAnimationAndFarShotsAreDuller) {
    std::ifstream in(find_content_dir() / "data" / "guns.json");
    const auto j = nlohmann::json::parse(in, nullptr, true, true);
    for (const auto& g : j["guns"]) {
        const std::string gun = std::filesystem::path(std::string(g["prefab"])).stem().string();
        if (gun != "shotgun") {
            EXPECT_NEAR(sound("reload_" + gun)->length(), g["reloadTime"].get<double>(), 0.02) << gun;
        } else {
            EXPECT_LT(sound("reload_shotgun")->length(), g["reloadTime"].get<double>()) << "one shell per load";
            EXPECT_LT(sound("reload_shotgun_last")->length(), g["reloadTime"].get<double>());
        }
        const auto near_shot = channel(sound("shot_" + gun)->samples(), 1, 0);
        const auto far_shot = channel(sound("shot_" + gun + "_far")->samples(), 1, 0);
        EXPECT_LT(brightness_db(far_shot), brightness_db(near_shot) - 6) << gun;
    }
}

// Walking on each surface sounds unlike walking on every other.
TEST(SoundContent, EverySurfaceHasItsOwnStep) {
    const char* surfaces[] = {"grass", "concrete", "wood", "metal", "water", "snow"};
    std::vector<std::vector<double>> spectra;
    for (const char* s : surfaces) {
        Mixer m(kRate);
        MixSource src;
        src.loop = true;
        src.play(sound(std::string("steps_") + s + "_walk"), 0);
        const std::vector<float> out = mix(m, {&src}, 2.0);
        ASSERT_LE(peak(out), 1.0f) << s;
        spectra.push_back(spectrum_db(channel(out, 2, 0), kRate, 0));
    }
    for (size_t a = 0; a < spectra.size(); ++a)
        for (size_t b = a + 1; b < spectra.size(); ++b)
            EXPECT_GE(distance_db(spectra[a], spectra[b]), 2.0) << surfaces[a] << " vs " << surfaces[b];
}

// Under a full firefight the player's own gun keeps sounding: the cap holds back the other,
// louder voices first. The same quiet gun at an ordinary priority is the first to go.
TEST(SoundContent, ThePlayersShotsAreNeverDroppedUnderThirtyTwoOtherVoices) {
    for (const int gun_priority : {0, MixSource::kDefaultPriority}) {
        Mixer m(kRate);
        MixSource gun;
        gun.priority = gun_priority;
        gun.volume = 0.2f;  // quieter than every other voice
        auto shot = sound("shot_assault_rifle");
        for (int i = 0; i < 10; ++i) gun.play_one_shot(shot, 0.9f, std::llround(i * 0.1 * kRate));
        std::vector<MixSource> others(32);
        std::vector<MixSource*> list{&gun};
        auto far = sound("shot_assault_rifle_far");
        for (size_t i = 0; i < others.size(); ++i) {
            others[i].loop = true;
            others[i].volume = 0.5f;
            others[i].pan = static_cast<float>(i % 5) * 0.5f - 1;
            others[i].play(far, 0);
            others[i].main.position = static_cast<double>(i) * 300;  // not in step
            list.push_back(&others[i]);
        }
        std::vector<float> block(AudioSystem::kBlockFrames * 2);
        int gun_blocks = 0, gun_heard = 0;
        for (int b = 0; b < 40; ++b) {
            m.render(list, block.data(), AudioSystem::kBlockFrames);
            EXPECT_EQ(m.voices_sounding(), Mixer::kDefaultVoiceLimit);
            for (const Voice& v : gun.shots)
                if (v.active && v.start_frame < m.frame()) {
                    ++gun_blocks;
                    gun_heard += v.audible ? 1 : 0;
                }
            ASSERT_LE(peak(block), Mixer::kLimit);
        }
        ASSERT_GT(gun_blocks, 30);
        if (gun_priority == 0)
            EXPECT_EQ(gun_heard, gun_blocks);
        else
            EXPECT_EQ(gun_heard, 0);
    }
}

namespace {

// An engine with a listener at the origin looking along +Z and a null device whose output is kept.
class PlacedSound : public EngineTest {
protected:
    PlacedSound() {
        auto dev = std::make_unique<NullAudioDevice>(kRate);
        dev->capture_to(&out);
        audio = &engine.add_system<AudioSystem>(std::move(dev), &engine);
        engine.create_object("ears").add_component<SoundListener>();
    }
    SoundSource& placed(const std::string& clip, Vec3 at, bool loop = true) {
        GameObject& o = engine.create_object(clip);
        o.transform().set_position(at);
        auto* s = o.add_component<SoundSource>();
        s->play_on_awake = false;
        s->clip = sound(clip);
        s->loop = loop;
        s->spatial_blend = 1;
        s->min_distance = 2;
        return *s;
    }
    std::vector<float> out;
    AudioSystem* audio = nullptr;
};

}  // namespace

// A zombie groaning as it walks up from 30 m on the left: the left channel carries it, and it grows
// louder as it comes.
TEST_F(PlacedSound, AZombieApproachingFromTheLeftIsHeardOnTheLeftAndGrowsLouder) {
    SoundSource& z = placed("zombie_idle", {-30, 0, 4});
    z.play();
    for (int f = 0; f < 180; ++f) {
        const float k = static_cast<float>(f) / 180.0f;
        z.transform().set_position({-30 + 27 * k, 0, 4 - 3 * k});
        frames(1);
    }
    const std::vector<float> left = channel(out, 2, 0), right = channel(out, 2, 1);
    EXPECT_GT(to_db(power(left)), to_db(power(right)) + 6);
    const size_t second = kRate;
    EXPECT_GT(to_db(power(std::span<const float>(left).subspan(left.size() - second))),
              to_db(power(std::span<const float>(left).first(second))) + 6);
    EXPECT_LE(peak(out), Mixer::kLimit);
}

// The same sound at the same distance, once in the open and once behind a wall: the walled one is
// duller (its brightness, see listening.h, 6 dB lower) and 3 dB quieter; a far one is duller
// than a near one.
TEST_F(PlacedSound, ABlockedSourceIsDullerAndQuieter) {
    GameObject& wall = engine.create_object("wall");
    wall.transform().set_position({0, 0, 6});
    wall.add_component<BoxCollider>()->set_size({8, 4, 0.5f});
    struct Heard {
        double bright, db;
    };
    auto listen = [&](Vec3 at) {
        SoundSource& s = placed("shot_assault_rifle", at);
        s.play();
        out.clear();
        frames(60);
        s.stop();
        s.game_object().set_active(false);
        const std::vector<float> left = channel(out, 2, 0);
        // Past the first frames, where the occlusion eases in.
        const std::span<const float> settled = std::span<const float>(left).subspan(kRate / 4);
        return Heard{brightness_db(settled), to_db(power(settled))};
    };
    const Heard open = listen({0, 0, -12});
    const Heard walled = listen({0, 0, 12});
    const Heard far = listen({0, 0, -200});
    EXPECT_LT(walled.bright, open.bright - 6);
    EXPECT_LT(walled.db, open.db - 3);
    EXPECT_LT(far.bright, open.bright - 3);
}

// A short firefight: the player's rifle in bursts, four enemies' rifles around, bullets passing,
// hits, an explosion, zombies and the combat music. Nothing clips. With VT_RECORD_AUDIO set to a
// file name the mix is written there as a 16-bit stereo WAV to be listened to and analysed.
TEST_F(PlacedSound, AFirefightMixesWithoutClipping) {
    auto* gun = engine.create_object("gun").add_component<SoundSource>();
    gun->play_on_awake = false;
    gun->priority = 0;
    auto shot = sound("shot_assault_rifle");
    auto* music_calm = engine.create_object("calm").add_component<SoundSource>();
    auto* music_combat = engine.create_object("combat").add_component<SoundSource>();
    for (auto [m, name] : {std::pair{music_calm, "music_campaign_calm"}, std::pair{music_combat, "music_campaign_combat"}}) {
        m->play_on_awake = false;
        m->clip = sound(name);
        m->loop = true;
        m->bus = AudioBus::music;
        m->priority = 10;
        m->play();
    }
    const Vec3 enemy_at[] = {{-18, 0, 25}, {14, 0, 30}, {-30, 0, -5}, {25, 0, 8}};
    std::vector<SoundSource*> enemies;
    for (const Vec3& p : enemy_at) {
        SoundSource& e = placed("shot_assault_rifle_far", p, false);
        e.min_distance = 10;
        enemies.push_back(&e);
    }
    SoundSource& boom = placed("explosion", {20, 0, 30}, false);
    boom.min_distance = 8;
    SoundSource& groan = placed("zombie_idle", {-6, 0, 10});
    groan.play();
    SoundSource& hits = placed("impact_concrete", {1.5f, 0, 3}, false);
    auto whiz = sound("whiz");
    for (int f = 0; f < 360; ++f) {
        const double t = f / 60.0;
        if (f % 6 == 0 && std::fmod(t, 1.2) < 0.5) gun->play_one_shot(shot, 0.9f);
        if (f % 23 == 0) enemies[static_cast<size_t>(f / 23) % enemies.size()]->play_one_shot(enemies[0]->clip);
        if (f % 37 == 5) hits.play_one_shot(hits.clip, 0.8f);
        if (f % 50 == 11) hits.play_one_shot(whiz, 0.7f);
        if (f == 150) boom.play_one_shot(boom.clip);
        frames(1);
    }
    ASSERT_GE(out.size(), static_cast<size_t>(5.9 * kRate) * 2);
    EXPECT_LE(peak(out), Mixer::kLimit);
    EXPECT_GT(loudest_window_db(out, 2, kRate, 0.4), -24.0);  // it is a firefight, not a murmur
    if (const char* path = std::getenv("VT_RECORD_AUDIO"); path && *path) {
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const auto data_bytes = static_cast<std::uint32_t>(out.size() * 2);
        f.write("RIFF", 4);
        u32(36 + data_bytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(2);
        u32(kRate);
        u32(kRate * 4);
        u16(4);
        u16(16);
        f.write("data", 4);
        u32(data_bytes);
        for (float v : out) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    }
}

