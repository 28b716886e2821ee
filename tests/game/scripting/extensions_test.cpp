// The kit's static helpers and the float range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "game/scripting/zu_extensions.h"
#include "game/scripting/zu_min_max_range.h"
#include "support/engine_fixture.h"

using namespace vt;
using namespace vt::game::ZU;

namespace {

using Ext = ZU_Extensions;
template <class T>
using Coll = Ext::Collection<T>;

// Moves the vector into a new shared one, so two calls never give the same pointer. The copy tests
// below rely on that when they compare collections by identity.
template <class T>
Coll<T> make(std::vector<T> v) {
    return std::make_shared<std::vector<T>>(std::move(v));
}

// Each component is shifted by 360 at most once: 270 becomes -90 and -190 becomes 170, but 600
// becomes 240 and stays outside the half turn. Exactly 180 and -180 count as inside and are kept.
TEST(ZU_ExtensionsAngles, NormalizeAngleMovesEachComponentOnce) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{270.f, -190.f, 600.f}, {-90.f, 170.f, 240.f}},  // one correction only
        {{180.f, -180.f, 0.f}, {180.f, -180.f, 0.f}},
        {{181.f, -181.f, 360.f}, {-179.f, 179.f, 0.f}},
        {{-600.f, 90.f, 540.f}, {-240.f, 90.f, 180.f}},
    };
    for (const Case& c : cases) {
        Vec3 r = Ext::NormalizeAngle(c.in);
        EXPECT_EQ(r, c.out) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}

// Whole turns are taken off until the angle lies in [-360, 360], and only then do the limits
// apply. So 1090 goes through 730 and 370 to 10, and -400 becomes -40, which the lower limit
// raises to 0.
TEST(ZU_ExtensionsAngles, ClampAngleWrapsWholeTurnsThenClamps) {
    // Taking turns off an infinity leaves it infinite, so it has to come out at the limit on its
    // own side.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float angle, min, max, out;
    } cases[] = {
        {725.f, -30.f, 30.f, 5.f},     // wraps to 5
        {-400.f, 0.f, 90.f, 0.f},      // wraps to -40
        {45.f, 0.f, 90.f, 45.f},
        {100.f, 0.f, 90.f, 90.f},
        {360.f, 0.f, 400.f, 360.f},    // inside [-360, 360]: kept
        {720.f, 0.f, 400.f, 360.f},    // whole turns stop at the interval's end
        {-1080.f, -400.f, 0.f, -360.f},
        {1090.f, -400.f, 400.f, 10.f},
        {inf, 0.f, 90.f, 90.f},
        {-inf, 0.f, 90.f, 0.f},
    };
    for (const Case& c : cases) EXPECT_EQ(Ext::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
    // Far-away angles end too, inside the limits.
    float far = Ext::ClampAngle(3.0e30f, -400.f, 400.f);
    // At 3.0e30 neighbouring floats lie much further apart than 360, so subtracting single turns
    // would never change the value. The limits are wider than a turn on purpose: an angle that was
    // clamped without being wrapped would come out as 400 and fail here.
    EXPECT_GE(far, -360.f);
    EXPECT_LE(far, 360.f);
    // NaN compares unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(Ext::ClampAngle(std::nanf(""), 0.f, 90.f)));
}

TEST(ZU_ExtensionsVectors, DifferenceIsTheSecondMinusTheFirst) {
    EXPECT_EQ(Ext::Difference(Vec3(1.f, 2.f, 3.f), Vec3(4.f, 0.f, -1.f)), Vec3(3.f, -2.f, -4.f));
}

// A mask has bits 0 to 31. Layers 32 and -1 must give false even when every bit is set, and C++
// does not define a shift by such amounts, so the answer cannot come from the shift alone.
TEST(ZU_ExtensionsLayers, ContainsLayerReadsTheMasksBit) {
    struct Case {
        std::uint32_t mask;
        int layer;
        bool in;
    } cases[] = {
        {1u << 31, 31, true}, {1u << 31, 30, false}, {0u, 0, false},         {1u, 0, true},
        {0xFFFFFFFFu, 17, true}, {0xFFFFFFFFu, 32, false}, {0xFFFFFFFFu, -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Ext::ContainsLayer(LayerMask(c.mask), c.layer), c.in) << c.mask << " " << c.layer;
}

TEST(ZU_ExtensionsCollections, AppendJoinsInOrderAndRefusesAbsentArrays) {
    Coll<int> joined = Ext::Append(make<int>({1, 2}), make<int>({3}));
    EXPECT_EQ(*joined, (std::vector<int>{1, 2, 3}));
    // Two empty arrays join to an empty array, not to an absent one; the dereference depends on
    // it.
    EXPECT_EQ(*Ext::Append(make<int>({}), make<int>({})), std::vector<int>{});
    try {
        // The element type is spelled out because nullptr gives the compiler nothing to deduce it
        // from.
        Ext::Append<int>(make<int>({1}), nullptr);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The appended object cannot be null");
    }
    EXPECT_THROW(Ext::Append<int>(nullptr, make<int>({1})), std::invalid_argument);
}

// Comparing two collections compares the pointers, so it asks whether they are the same list;
// comparing them dereferenced asks whether the contents match. The three helpers treat an absent
// list differently: vCopy hands back null, vToArray throws, and vToList makes a new empty list.
TEST(ZU_ExtensionsCollections, CopiesAreNewExceptForEmptyOrAbsentLists) {
    Coll<std::string> empty = make<std::string>({});
    EXPECT_EQ(Ext::vCopy(empty), empty);  // the same list object
    EXPECT_EQ(Ext::vCopy<std::string>(nullptr), nullptr);
    Coll<std::string> names = make<std::string>({"a", "b"});
    Coll<std::string> copy = Ext::vCopy(names);
    EXPECT_NE(copy, names);
    EXPECT_EQ(*copy, *names);

    Coll<std::string> array = Ext::vToArray(names);
    EXPECT_NE(array, names);
    EXPECT_EQ(*array, *names);
    EXPECT_THROW(Ext::vToArray<std::string>(nullptr), std::invalid_argument);

    Coll<std::string> list = Ext::vToList(names);
    EXPECT_NE(list, names);
    EXPECT_EQ(*list, *names);
    Coll<std::string> none = Ext::vToList<std::string>(nullptr);
    // This has to stop the test on null, since the next line dereferences the list.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
}

TEST(ZU_MinMaxRangeTest, DrawsStayBetweenTheEnds) {
    // A fixed seed repeats the same draws on each run, so the spread checks below cannot fail now
    // and then by chance.
    random::seed(7);
    // The second range has its ends the wrong way round, which is allowed: draws must then lie
    // between -2 and 5.
    for (ZU_MinMaxRange r : {ZU_MinMaxRange{1.f, 3.f}, ZU_MinMaxRange{5.f, -2.f}}) {
        const float lo = std::min(r.rangeStart, r.rangeEnd), hi = std::max(r.rangeStart, r.rangeEnd);
        // Each extreme starts at the opposite end, so the draws themselves have to move it across
        // the range.
        float seen_lo = hi, seen_hi = lo;
        for (int i = 0; i < 2000; ++i) {
            float v = r.GetRandomValue();
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen_lo = std::min(seen_lo, v);
            seen_hi = std::max(seen_hi, v);
        }
        // For the ends 1 and 3 some draw must fall below 1.1 and another above 2.9. Without this,
        // a function that returned a constant from the range would pass.
        EXPECT_LT(seen_lo, lo + 0.05f * (hi - lo));  // spread over the whole range
        EXPECT_GT(seen_hi, hi - 0.05f * (hi - lo));
    }
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((ZU_MinMaxRange{2.5f, 2.5f}.GetRandomValue()), 2.5f);
}

class ZU_ExtensionsObjects : public test::EngineTest {
protected:
    GameObject& make_object(const std::string& name, GameObject* parent = nullptr) {
        return engine.create_object(name, parent ? &parent->transform() : nullptr);
    }
};

// The second half passes 32, one past the last layer. The call is refused as a whole: one log line
// rather than one for each object, and the grandchild keeps the 13 it already had.
TEST_F(ZU_ExtensionsObjects, SetLayerRecursivelyReachesEveryDescendant) {
    GameObject& root = make_object("Root");
    GameObject& a = make_object("A", &root);
    GameObject& a1 = make_object("A1", &a);
    GameObject& b = make_object("B", &root);
    GameObject& outside = make_object("Outside");
    b.set_active(false);  // inactive ones too
    Ext::SetLayerRecursively(root, 13);
    for (GameObject* o : {&root, &a, &a1, &b}) EXPECT_EQ(o->layer(), 13) << o->name();
    EXPECT_EQ(outside.layer(), 0);

    LogCapture cap;
    Ext::SetLayerRecursively(root, 32);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(a1.layer(), 13);
}

TEST_F(ZU_ExtensionsObjects, SetActiveChildrenTouchesDirectChildrenOnly) {
    GameObject& root = make_object("Root");
    GameObject& a = make_object("A", &root);
    GameObject& a1 = make_object("A1", &a);
    GameObject& b = make_object("B", &root);
    // Switched off beforehand, so that the later call with true would show up here if it reached
    // below the direct children.
    a1.set_active(false);
    Ext::SetActiveChildren(root, false);
    EXPECT_TRUE(root.active_self());
    EXPECT_FALSE(a.active_self());
    EXPECT_FALSE(b.active_self());
    EXPECT_FALSE(a1.active_self());
    Ext::SetActiveChildren(root, true);
    EXPECT_TRUE(a.active_self());
    EXPECT_TRUE(b.active_self());
    EXPECT_FALSE(a1.active_self());  // a grandchild keeps its own flag
}

// The target only supplies a name. The search starts at the given transform itself, takes the
// first object with that name, and then asks whether it is the target. From Root, "X" leads to the
// one under A, so the one under B is denied although it is a descendant; from B the same object is
// found.
TEST_F(ZU_ExtensionsObjects, IsChildIsTheFirstMatchByNameInDepthFirstOrder) {
    GameObject& root = make_object("Root");
    GameObject& a = make_object("A", &root);
    GameObject& early = make_object("X", &a);  // depth first: A's subtree comes before B
    GameObject& b = make_object("B", &root);
    GameObject& late = make_object("X", &b);
    GameObject& unique = make_object("U", &b);
    GameObject& stranger = make_object("S");
    struct Case {
        GameObject* me;
        const GameObject* target;
        bool child;
    } cases[] = {
        {&root, &early, true},     {&root, &late, false},  // an earlier "X" shadows it
        {&b, &late, true},         {&root, &unique, true},  {&root, &root, true},  // itself
        {&root, &stranger, false}, {&a, &late, false},     {&root, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ext::isChild(c.me->transform(), c.target ? &c.target->transform() : nullptr), c.child)
            << c.me->name() << " / " << (c.target ? c.target->name() : "none");
}

TEST_F(ZU_ExtensionsObjects, BoxSizeIsScaledByTheWorldScale) {
    GameObject& parent = make_object("Parent");
    parent.transform().set_local_scale(Vec3(1.f, 2.f, 3.f));
    GameObject& o = make_object("Box", &parent);
    o.transform().set_local_scale(Vec3(2.f));
    auto* box = o.add_component<BoxCollider>();
    box->set_size(Vec3(2.f, 1.f, 0.5f));
    // The scales multiply down the hierarchy to (2, 4, 6), and each component then multiplies the
    // box's own size: 2 * 2, 4 * 1 and 6 * 0.5.
    EXPECT_EQ(Ext::BoxSize(*box), Vec3(4.f, 4.f, 3.f));
}

}  // namespace
