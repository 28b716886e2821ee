/*
 * Counts frames and, each time the wait is over, takes the next step from the list, finds its
 * object by path and presses its button or sends it a message.
 */
#include "app/scripted_presses.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

namespace vt::app {

std::vector<std::string> ScriptedPresses::parse(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        // At the last part find() gives npos, which min() cuts to the text's length. Empty parts
        // are dropped: "a;;b" gives "a" and "b".
        const std::size_t end = std::min(text.find(';', from), text.size());
        if (end > from) out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

void ScriptedPresses::update() {
    if (next_ >= steps.size() || ++wait_ < frames_between) return;
    wait_ = 0;
    // The index moves on before the step is tried, so a failed step is not repeated.
    const std::string& step = steps[next_++];
    const std::size_t hash = step.find('#');
    const std::string path = step.substr(0, hash);
    const std::size_t slash = path.find('/');
    GameObject* o = engine().find(path.substr(0, slash), true);
    if (o && slash != std::string::npos) {
        Transform* t = o->transform().find(path.substr(slash + 1));
        o = t ? &t->game_object() : nullptr;
    }
    if (!o) {
        logf("--press: no object {}", path);
        return;
    }
    if (hash != std::string::npos) {
        o->send_message(step.substr(hash + 1));
        logf("--press: {}", step);
        return;
    }
    auto* button = o->get_component<Button>();
    if (!button || !button->press()) {
        logf("--press: {} is not a button that takes a press now", path);
        return;
    }
    logf("--press: {}", path);
}

}  // namespace vt::app
