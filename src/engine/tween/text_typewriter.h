#pragma once
// Types a text into a label character by character at a set rate, in game time. The label holds
// the whole text from the start and draws the characters typed so far (Text::shown_text), so that
// its lines break where they will when it is complete. With the label's rich text on, tags do not
// count as characters. The label is the one set here, or the Text on the same object.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt {

class Text;

class TextTypewriter : public Behaviour {
public:
    Ref<Text> label;
    float characters_per_second = 30.f;  // 0 or less: the whole text at the next update
    std::function<void()> on_complete;   // runs once the last character is shown

    // Empties the label and starts typing `text` into it (a typing under way is replaced).
    void type(std::string_view text);
    // Shows the whole text now.
    void skip();
    bool is_typing() const { return typing_; }
    const std::string& full_text() const { return full_; }
    std::size_t shown_characters() const { return shown_; }

    void update() override;

    BOOST_DESCRIBE_CLASS(TextTypewriter, (), (label, characters_per_second, type, skip), (), ())

private:
    Text* target() const;
    void show(std::size_t characters);

    std::string full_;
    std::size_t total_ = 0;
    std::size_t shown_ = 0;
    double elapsed_ = 0;
    bool typing_ = false;
};

}  // namespace vt
