#pragma once
// The rating prompt: star buttons, then either the store page (four or five stars) or the
// feedback channel (one to three). The prompt is the parent object of the handler's object.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vt::game {

class RateUsHandler : public Behaviour {
public:
    static constexpr int kFirstRatingStar = 3;  // star index 3 (four stars) and up offer the store page
    static constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details";

    std::vector<Ref<GameObject>> StarsArray;  // the star pictures, in order
    Ref<GameObject> RateUsButton;
    Ref<GameObject> FeedBackButton;

    // Lights stars 0..index (0-based) and offers rating or feedback.
    void ClickedStarIndex(int index);
    // Opens the game's store page (query key "id" = the package identifier), hides the prompt.
    void RateUSDone();
    void EmailSendDone();
    void Setplayerpref();

    // The store page address of a package.
    static std::string store_page(std::string_view package);

    BOOST_DESCRIBE_CLASS(RateUsHandler, (),
                         (StarsArray, RateUsButton, FeedBackButton, ClickedStarIndex, RateUSDone, EmailSendDone,
                          Setplayerpref),
                         (), ())
};

}  // namespace vt::game
