// Layout of UI rectangles: anchors as fractions of the parent area, pixel offsets, nesting,
// objects without a rectangle of their own, and the settings that scene files name.
#include "platform/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using engine::GameObject;
using engine::PixelRect;
using engine::UIRect;
using ui_test::UiWorld;

namespace {

// Checks how anchors, offsets and ancestors combine into pixel rectangles, and how components take
// their settings by name. The table feeds a parameterised test with one lone rectangle per entry,
// while the fixture tests after it build small hierarchies and compare whole rectangles. The
// settings tests pass a visitor to a component's Describe, which offers its fields by name; the
// visitor fills those it has values for, and the getters show what arrived.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    PixelRect expected;  // on the 1000 x 2000 screen
};

// Each edge is its anchor times the parent size plus its offset. For "stretch with margins" the
// max corner is 1000 - 30 = 970 and 2000 - 40 = 1960, so a margin on the right or top needs a
// negative offset. Where both anchors coincide, as in the centred box, the offsets alone give the
// size: from 500 - 50 to 500 + 50 is 100 px wide.
const LayoutCase kCases[] = {
    {"full stretch", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {{0, 0}, {1000, 2000}}},
    {"stretch with margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {{10, 20}, {970, 1960}}},
    {"top band", {0, 0.9f}, {1, 1}, {0, 0}, {0, 0}, {{0, 1800}, {1000, 2000}}},
    {"fixed box at centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {-50, -25},
     {50, 25},
     {{450, 975}, {550, 1025}}},
    {"fixed box from bottom-left", {0, 0}, {0, 0}, {5, 6}, {105, 56}, {{5, 6}, {105, 56}}},
    {"right column", {0.75f, 0}, {1, 1}, {0, 100}, {0, -100}, {{750, 100}, {1000, 1900}}},
};

}  // namespace

// UiWorld is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class UIRectLayout : public UiWorld, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UIRectLayout, AnchorsAndOffsetsOnTheScreen) {
    const LayoutCase& c = GetParam();
    auto& rect = world.CreateObject("r").AddComponent<UIRect>();
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetOffsets(c.offsetMin, c.offsetMax);
    PixelRect r = rect.ScreenRect(Screen());
    // Anchors such as 0.9f have no exact binary value, so the edges are compared one by one with
    // float tolerance instead of by PixelRect equality.
    EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x);
    EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y);
}

// gtest allows only letters, digits and underscores in these names, and they must be unique.
// "fixed box from bottom-left" becomes "fixed_box_from_bottom_left"; a case name with other
// punctuation needs its character added to the replacement.
INSTANTIATE_TEST_SUITE_P(Cases, UIRectLayout, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ' || ch == '-') ch = '_';
    return n;
});

TEST_F(UiWorld, NestedRectsAnchorAgainstTheNearestAncestorRect) {
    // Panel: the upper half of the screen, inset by 100 px on the sides.
    GameObject& panel = world.CreateObject("panel");
    auto& panelRect = panel.AddComponent<UIRect>();
    // On the 1000 x 2000 screen this gives x from 0 + 100 to 1000 - 100 and y from 1000 to 2000,
    // an area of 800 x 1000.
    panelRect.SetAnchors({0, 0.5f}, {1, 1});
    panelRect.SetOffsets({100, 0}, {-100, 0});
    // A plain object between panel and button: no rect of its own, it is transparent to layout.
    GameObject& group = panel.CreateChild("group");
    auto& button = group.CreateChild("button").AddComponent<UIRect>();
    // Measured against the panel, not the screen: x runs from 100 + 400 + 10 = 510 to 900 - 10 =
    // 890, and y from 1000 + 10 = 1010 to 1000 + 500 - 10 = 1490.
    button.SetAnchors({0.5f, 0}, {1, 0.5f});
    button.SetOffsets({10, 10}, {-10, -10});

    EXPECT_EQ(panelRect.ScreenRect(Screen()), (PixelRect{{100, 1000}, {900, 2000}}));
    // An object without a rect reports the area of its nearest ancestor that has one, which is
    // what its children anchor against.
    EXPECT_EQ(engine::LayoutRectOf(group, Screen()), (PixelRect{{100, 1000}, {900, 2000}}));
    EXPECT_EQ(button.ScreenRect(Screen()), (PixelRect{{510, 1010}, {890, 1490}}));

    // Moving the parent moves the child: nothing is cached.
    panelRect.SetOffsets({0, 0}, {0, 0});
    // The panel now spans 0 to 1000 but keeps its centre at 500, so the button's left edge stays
    // at 510 and only the right one moves, from 890 to 990.
    EXPECT_EQ(button.ScreenRect(Screen()), (PixelRect{{510, 1010}, {990, 1490}}));
}

TEST_F(UiWorld, AGraphicWithoutRectCoversItsParentAreaAndARootOneTheScreen) {
    auto& loose = world.CreateObject("loose").AddComponent<engine::Text>();
    EXPECT_EQ(loose.ScreenRect(Screen()), (PixelRect{{0, 0}, {1000, 2000}}));
    GameObject& box = Place(nullptr, "box", {10, 10}, {60, 40});
    // Having no UIRect, the text takes over the box's area unchanged.
    auto& inner = box.CreateChild("inner").AddComponent<engine::Text>();
    EXPECT_EQ(inner.ScreenRect(Screen()), (PixelRect{{10, 10}, {60, 40}}));
}

TEST_F(UiWorld, ScreenRectWithoutAScreenSizeUsesTheDefaultScreenWhenNoRuntimeRuns) {
    auto& rect = world.CreateObject("r").AddComponent<UIRect>();
    glm::vec2 screen = engine::CurrentScreenSize();
    // A fresh UIRect stretches over its whole parent area. The size is asked for rather than
    // written out, and the checks below rule out a zero size, with which the comparison would
    // prove little.
    EXPECT_EQ(rect.ScreenRect(), (PixelRect{{0, 0}, screen}));
    EXPECT_GT(screen.x, 0.0f);
    EXPECT_GT(screen.y, 0.0f);
}

TEST(PixelRect, ContainsItsEdgesAndEmptyOrInvertedRectsContainNothing) {
    PixelRect r{{10, 20}, {30, 40}};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({30, 40}));
    EXPECT_TRUE(r.Contains({20, 30}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_FALSE(r.Contains({20, 40.1f}));
    // The point lies on both the left and the right edge of this zero-width rect, so inclusive
    // comparisons alone would accept it; emptiness has to be ruled out separately.
    EXPECT_FALSE((PixelRect{{10, 10}, {10, 50}}).Contains({10, 20}));
    EXPECT_FALSE((PixelRect{{50, 50}, {10, 10}}).Contains({20, 20}));
}

namespace {

// Writes the values of a name-to-value table into the visited fields (as a scene loader
// does) and notes every name it sees.
class TableVisitor : public engine::FieldVisitor {
public:
    // One vec4 serves the value types: scalars use x, shorter vectors the leading components.
    std::map<std::string, glm::vec4> values;
    // Names in the order visited, including those with no entry in `values`; repeated visits add
    // up.
    std::vector<std::string> seen;

    void Bool(std::string_view n, bool& v) override {
        if (auto f = Find(n)) v = f->x != 0.0f;
    }
    void Int(std::string_view n, int& v) override {
        if (auto f = Find(n)) v = static_cast<int>(f->x);
    }
    void Float(std::string_view n, float& v) override {
        if (auto f = Find(n)) v = f->x;
    }
    void String(std::string_view n, std::string& v) override {
        // The table holds no text, so the presence of the name is enough and its value is ignored.
        if (Find(n)) v = "from scene";
    }
    void Vec2(std::string_view n, glm::vec2& v) override {
        if (auto f = Find(n)) v = glm::vec2(*f);
    }
    void Vec3(std::string_view n, glm::vec3& v) override {
        if (auto f = Find(n)) v = glm::vec3(*f);
    }
    void Vec4(std::string_view n, glm::vec4& v) override {
        if (auto f = Find(n)) v = *f;
    }
    // References, lists and records, like this quaternion, are only noted by name; their values
    // stay as they were.
    void Quat(std::string_view n, glm::quat&) override { Find(n); }
    void Enum(std::string_view n, int& v, std::span<const engine::EnumEntry>) override {
        // The number is taken as it is, without a check against the enum's entries.
        if (auto f = Find(n)) v = static_cast<int>(f->x);
    }
    void ObjectRef(std::string_view n, engine::Ref<GameObject>&) override { Find(n); }
    void ComponentRef(std::string_view n, engine::ComponentRefSlot&) override { Find(n); }
    void List(std::string_view n, engine::ListSlot&) override { Find(n); }
    void Record(std::string_view n, engine::RecordSlot&) override { Find(n); }

private:
    std::optional<glm::vec4> Find(std::string_view n) {
        // Noted before the lookup, so a miss is recorded too. A miss returns nullopt, and the
        // callers then leave the field untouched.
        seen.emplace_back(n);
        auto it = values.find(std::string(n));
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace

TEST(UiSettings, ComponentsDescribeTheirSettingsUnderTheNamesScenesUse) {
    GameObject o("o");
    {
        auto& rect = o.AddComponent<UIRect>();
        TableVisitor v;
        v.values = {{"anchorMin", {0.1f, 0.2f, 0, 0}},
                    {"anchorMax", {0.3f, 0.4f, 0, 0}},
                    {"offsetMin", {1, 2, 0, 0}},
                    {"offsetMax", {3, 4, 0, 0}}};
        rect.Describe(v);
        EXPECT_EQ(rect.AnchorMin(), glm::vec2(0.1f, 0.2f));
        EXPECT_EQ(rect.AnchorMax(), glm::vec2(0.3f, 0.4f));
        EXPECT_EQ(rect.OffsetMin(), glm::vec2(1, 2));
        EXPECT_EQ(rect.OffsetMax(), glm::vec2(3, 4));
    }
    {
        auto& text = o.AddComponent<engine::Text>();
        TableVisitor v;
        // Zero for raycastTarget is the opposite of a fresh text's state, so the check fails if
        // the name does not match. Alignment is given by number, 4 being MiddleCenter.
        v.values = {{"color", {0.5f, 0.25f, 1, 0.5f}},
                    {"raycastTarget", {0, 0, 0, 0}},
                    {"text", {}},
                    {"fontSize", {48, 0, 0, 0}},
                    {"alignment", {4, 0, 0, 0}}};
        text.Describe(v);
        EXPECT_EQ(text.Color(), glm::vec4(0.5f, 0.25f, 1, 0.5f));
        EXPECT_FALSE(text.RaycastTarget());
        EXPECT_EQ(text.GetText(), "from scene");
        EXPECT_EQ(text.FontSize(), 48);
        EXPECT_EQ(text.Alignment(), engine::TextAnchor::MiddleCenter);
    }
    {
        auto& group = o.AddComponent<engine::CanvasGroup>();
        TableVisitor v;
        v.values = {{"alpha", {0.25f, 0, 0, 0}},
                    {"interactable", {0, 0, 0, 0}},
                    {"blocksRaycasts", {0, 0, 0, 0}},
                    {"ignoreParentGroups", {1, 0, 0, 0}}};
        group.Describe(v);
        EXPECT_FLOAT_EQ(group.Alpha(), 0.25f);
        EXPECT_FALSE(group.Interactable());
        EXPECT_FALSE(group.BlocksRaycasts());
        EXPECT_TRUE(group.IgnoreParentGroups());
    }
    {
        auto& image = o.AddComponent<engine::Image>();
        auto& button = o.AddComponent<engine::Button>();
        // One visitor goes through both components, so `seen` holds the image's three names
        // followed by the button's two. The order is part of the check, and "color" and "onClick"
        // appear although the table has no value for them.
        TableVisitor v;
        v.values = {{"sprite", {}}, {"interactable", {0, 0, 0, 0}}};
        image.Describe(v);
        button.Describe(v);
        EXPECT_EQ(image.Sprite(), "from scene");
        EXPECT_FALSE(button.Interactable());
        EXPECT_EQ(v.seen, (std::vector<std::string>{"color", "raycastTarget", "sprite",
                                                    "interactable", "onClick"}));
    }
}

TEST(UiSettings, CanvasGroupAlphaIsKeptWithinZeroAndOne) {
    GameObject o("o");
    auto& group = o.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    group.SetAlpha(-2.0f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    TableVisitor v;
    // NaN compares false with everything, so a plain range test can let it through. Values
    // arriving by Describe must end up within the range just as those given to SetAlpha do.
    v.values = {{"alpha", {std::nanf(""), 0, 0, 0}}};
    group.Describe(v);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
}
