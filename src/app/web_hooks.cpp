// What the browser page and its test reach in the running game (the browser build only): where
// an object of the user interface is on the canvas, and the progress store.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/store.h"
#include "engine/ui/rect_layout.h"

extern "C" {

// The centre of the first active object of that name that has a layout rectangle, as
// "x y" in canvas pixels from the bottom-left corner; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* vt_web_find(const char* name) {
    static std::string out;
    out.clear();
    vt::Engine* e = vt::Engine::current();
    if (!e || !name) return out.c_str();
    vt::GameObject* o = e->find(name, false);
    vt::RectLayout* r = o ? o->get_component<vt::RectLayout>() : nullptr;
    if (!r) return out.c_str();
    const vt::Vec2 c = r->world_rect().center();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f %.1f", static_cast<double>(c.x), static_cast<double>(c.y));
    out = buf;
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int vt_web_store_set_int(const char* key, int value) {
    return key && vt::store().set_int(key, value) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vt_web_store_get_int(const char* key, int def) {
    return key ? vt::store().get_int(key, def) : def;
}

EMSCRIPTEN_KEEPALIVE int vt_web_scene() {
    vt::Engine* e = vt::Engine::current();
    return e ? e->active_scene_index() : -1;
}
}
#endif
