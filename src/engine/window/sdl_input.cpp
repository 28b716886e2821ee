/*
 * Gathers SDL events into held state and per-frame sums, which poll copies into a snapshot once a
 * frame. handle updates the keys, the pointer, the scroll and a fixed table of finger slots, and
 * queues presses and releases in order of arrival. poll hands out the state, zeroes the sums,
 * frees the slots of lifted fingers and then replays the queue to the event system. set_surface
 * has to run before positions mean anything, since both conversions use its size and scale.
 */
#include "engine/window/sdl_input.h"

#include <SDL.h>

#include "engine/ui/event_system.h"

namespace vt::window {

// SDL gives printable keys their ASCII code, so 32 to 126 go straight to key_for_char. Delete is
// 127, just outside that range, and is matched in the switch with the other named keys.
KeyCode key_for_sdl(SDL_Keycode key) {
    if (key >= 32 && key < 127) return key_for_char(static_cast<char>(key));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::backspace;
        case SDLK_TAB: return KeyCode::tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::enter;
        case SDLK_ESCAPE: return KeyCode::escape;
        case SDLK_DELETE: return KeyCode::del;
        case SDLK_UP: return KeyCode::up;
        case SDLK_DOWN: return KeyCode::down;
        case SDLK_RIGHT: return KeyCode::right;
        case SDLK_LEFT: return KeyCode::left;
        case SDLK_INSERT: return KeyCode::insert;
        case SDLK_HOME: return KeyCode::home;
        case SDLK_END: return KeyCode::end;
        case SDLK_PAGEUP: return KeyCode::page_up;
        case SDLK_PAGEDOWN: return KeyCode::page_down;
        case SDLK_RSHIFT: return KeyCode::right_shift;
        case SDLK_LSHIFT: return KeyCode::left_shift;
        case SDLK_RCTRL: return KeyCode::right_control;
        case SDLK_LCTRL: return KeyCode::left_control;
        case SDLK_RALT: return KeyCode::right_alt;
        case SDLK_LALT: return KeyCode::left_alt;
        default: break;
    }
    // Relies on F1 to F12 being consecutive in both enumerations: SDLK_F3 is 2 past SDLK_F1 and
    // gives f1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::f1) + static_cast<int>(key - SDLK_F1));
    return KeyCode::none;
}

SdlInput::SdlInput() { pointer_events_.reserve(32); }

void SdlInput::set_surface(int pixel_width, int pixel_height, float pixel_scale) {
    pixel_width_ = pixel_width;
    pixel_height_ = pixel_height;
    pixel_scale_ = pixel_scale;
}

// SDL counts window points down from the top, the engine pixels up from the bottom. With a height
// of 1200 pixels and a scale of 2, y = 100 becomes 1200 - 200 = 1000.
Vec2 SdlInput::to_surface(float x, float y) const {
    return {x * pixel_scale_, static_cast<float>(pixel_height_) - y * pixel_scale_};
}

Vec2 SdlInput::finger_position(const SDL_TouchFingerEvent& f) const {
    // Finger positions are 0..1 across the window.
    return {f.x * static_cast<float>(pixel_width_), static_cast<float>(pixel_height_) * (1.f - f.y)};
}

// Finds the slot holding this finger, or claims the lowest free one when allocate is set. The slot
// index serves as touch id and pointer number, so it must not change while the finger is down.
// Returns -1 for an unknown finger or a full table.
int SdlInput::finger_slot(SDL_FingerID id, bool allocate) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].id == id) return static_cast<int>(i);
    if (!allocate) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used) {
            fingers_[i] = Finger{id, true, false, false, true, Vec2(0.f), Vec2(0.f)};
            return static_cast<int>(i);
        }
    return -1;
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode k = key_for_sdl(e.key.keysym.sym);
            if (k != KeyCode::none) keys_.set(static_cast<std::size_t>(k), e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL also reports touches as a made-up mouse; the finger cases handle those, so
            // counting them here would register each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointer_delta_ += Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) * pixel_scale_;
            if (!captured_) pointer_ = to_surface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int b = -1;
            if (e.button.button == SDL_BUTTON_LEFT) b = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT) b = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE) b = 2;
            else if (e.button.button == SDL_BUTTON_X1) b = 3;
            else if (e.button.button == SDL_BUTTON_X2) b = 4;
            if (b < 0) return true;
            // Needs the mouse key codes to be consecutive from mouse0, in the order of b.
            keys_.set(static_cast<std::size_t>(KeyCode::mouse0) + static_cast<std::size_t>(b), down);
            if (!captured_) pointer_ = to_surface(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The left button alone acts as a pointer press; the other buttons are seen just as
            // keys.
            if (b == 0) pointer_events_.push_back({0, pointer_, down});
            return true;
        }
        case SDL_MOUSEWHEEL:
            scroll_ += e.wheel.preciseY;
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = finger_slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // A finger that found no free slot when it came down stays unknown, so its later
            // motion and release are dropped here too.
            if (slot < 0) return true;
            Finger& f = fingers_[static_cast<std::size_t>(slot)];
            const Vec2 p = finger_position(e.tfinger);
            if (e.type == SDL_FINGERDOWN) {
                f.position = p;
                pointer_events_.push_back({slot, p, true});
            } else {
                // Several motions may arrive between two polls, so the steps are summed: moves
                // from x = 10 to 14 and then 20 give a delta of 10.
                f.delta += p - f.position;
                f.position = p;
                f.moved = true;
                if (e.type == SDL_FINGERUP) {
                    f.ended = true;
                    pointer_events_.push_back({slot, p, false});
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::release_all() {
    keys_.reset();
    // Held fingers are marked ended instead of being cleared, so that the next poll reports their
    // end once and then frees the slots.
    for (int i = 0; i < EventSystem::max_pointers && i < static_cast<int>(fingers_.size()); ++i)
        if (fingers_[static_cast<std::size_t>(i)].used) fingers_[static_cast<std::size_t>(i)].ended = true;
}

void SdlInput::poll(InputSnapshot& out) {
    out.keys = keys_;
    out.pointer = pointer_;
    out.pointer_delta = pointer_delta_;
    out.scroll = scroll_;
    pointer_delta_ = Vec2(0.f);
    scroll_ = 0.f;
    out.touch_count = 0;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& f = fingers_[i];
        if (!f.used) continue;
        Touch& t = out.touches[static_cast<std::size_t>(out.touch_count++)];
        t.id = static_cast<int>(i);
        t.position = f.position;
        t.delta = f.delta;
        // The first match wins, and ended comes first because the slot is freed just below.
        t.phase = f.ended ? TouchPhase::ended
                  : f.fresh ? TouchPhase::began
                  : f.moved ? TouchPhase::moved
                            : TouchPhase::stationary;
        f.delta = Vec2(0.f);
        f.moved = false;
        f.fresh = false;
        if (f.ended) f = Finger{};
    }
    if (!pointer_events_.empty()) {
        EventSystem& events = event_system();
        // Runs after the snapshot is filled. Nothing reached from these calls may call handle,
        // since a new entry could move the list under this loop.
        for (const PointerEvent& p : pointer_events_) {
            if (p.down) events.pointer_down(p.pointer, p.position);
            else events.pointer_up(p.pointer, p.position);
        }
        pointer_events_.clear();
    }
}

}  // namespace vt::window
