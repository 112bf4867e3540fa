// The appear and disappear operations of the five fade helpers: immediate and faded forms,
// activation of the target's object, colour channels left alone, canvas groups added where
// missing, and the fading Appear of images that does not start from transparent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "ui/fade/button_extension.h"
#include "ui/fade/image_extension.h"
#include "ui/fade/rect_transform_extension.h"
#include "ui/fade/renderer_extension.h"
#include "ui/fade/text_extension.h"
#include "ui/ui_fixture.h"

namespace {

using ui_screens_test::UiTest;

// One helper class on a fresh target: its four operations and the alpha they change.
struct Subject {
    // The operations hold references to the target, so a Subject can be used only while its object
    // exists.
    std::function<void()> appear;
    std::function<void(float)> appearOver;
    std::function<void()> disappear;
    std::function<void(float)> disappearOver;
    // For the canvas-group helpers, reading or setting the alpha adds a group if there is none. A
    // test about a missing group must therefore not go through a Subject.
    std::function<float()> alpha;
    std::function<void(float)> setAlpha;
    // The colour channels that must stay as they are (none for the canvas-group helpers).
    std::function<glm::vec3()> rgb;
};

// Hides the target's type behind a common set of operations, so that one loop can run the same
// checks on all five helpers.
struct Kind {
    const char* name;
    // Adds the target to the object and returns its operations.
    std::function<Subject(engine::GameObject&)> make;
    // False only for images, whose fading Appear goes on from the alpha they already have.
    bool appearOverStartsTransparent;
};

engine::CanvasGroup& GroupOf(engine::GameObject& o) {
    auto* group = o.GetComponent<engine::CanvasGroup>();
    return group ? *group : o.AddComponent<engine::CanvasGroup>();
}

// Ext is the helper class with the static operations and T the component it works on. The alpha is
// kept in a CanvasGroup on the same object, not in the component. The last member stays empty,
// which makes the colour checks in the tests skip these helpers.
template <class Ext, class T>
Subject GroupSubject(T& target) {
    engine::GameObject& o = target.GetGameObject();
    return Subject{[&target] { Ext::Appear(target); },
                   [&target](float d) { Ext::Appear(target, d); },
                   [&target] { Ext::Disappear(target); },
                   [&target](float d) { Ext::Disappear(target, d); },
                   [&o] { return GroupOf(o).Alpha(); },
                   [&o](float a) { GroupOf(o).SetAlpha(a); },
                   {}};
}

// Here the alpha is the fourth channel of the target's own colour.
template <class Ext, class T>
Subject ColourSubject(T& target) {
    return Subject{[&target] { Ext::Appear(target); },
                   [&target](float d) { Ext::Appear(target, d); },
                   [&target] { Ext::Disappear(target); },
                   [&target](float d) { Ext::Disappear(target, d); },
                   [&target] { return target.Color().a; },
                   [&target](float a) {
                       // The colour is read first and written back with only the alpha replaced,
                       // so that setting up a case does not disturb the channels checked later.
                       glm::vec4 c = target.Color();
                       target.SetColor({c.r, c.g, c.b, a});
                   },
                   [&target] { return glm::vec3(target.Color()); }};
}

// The table is built on first use and then shared by the tests. Images must stay last, because the
// test on their starting alpha picks them with back().
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"ButtonExtension",
         [](engine::GameObject& o) {
             return GroupSubject<ui::ButtonExtension>(o.AddComponent<engine::Button>());
         },
         true},
        {"RectTransformExtension",
         [](engine::GameObject& o) {
             return GroupSubject<ui::RectTransformExtension>(o.AddComponent<engine::UIRect>());
         },
         true},
        {"TextExtension",
         [](engine::GameObject& o) {
             auto& text = o.AddComponent<engine::Text>();
             // The three channels differ from each other, so a swapped or overwritten one would
             // show. The tests compare with these same numbers, as they do for the renderer and
             // the image.
             text.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
             return ColourSubject<ui::TextExtension>(text);
         },
         true},
        {"RendererExtension",
         [](engine::GameObject& o) {
             auto& renderer = o.AddComponent<engine::MeshRenderer>();
             renderer.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
             return ColourSubject<ui::RendererExtension>(renderer);
         },
         true},
        {"ImageExtension",
         [](engine::GameObject& o) {
             auto& image = o.AddComponent<engine::Image>();
             image.SetColor({0.2f, 0.4f, 0.6f, 1.0f});
             return ColourSubject<ui::ImageExtension>(image);
         },
         false},
    };
    return kinds;
}

class FadeExtensionsTest : public UiTest {
protected:
    // The component is added while the object is active, and the wanted state is set afterwards.
    // The object pointer follows the latest target, so it must be read before Make is called
    // again.
    Subject Make(const Kind& kind, bool active = true) {
        engine::GameObject& o = World().CreateObject(kind.name);
        Subject s = kind.make(o);
        o.SetActive(active);
        object = &o;
        return s;
    }
    engine::GameObject* object = nullptr;
};

// The object is inactive before each of the two operations, so each must activate it by itself.
// The alpha starts at 0.5, which makes both the change to 0 and the change to 1 visible.
TEST_F(FadeExtensionsTest, TheImmediateFormsSetTheAlphaAndLeaveTheObjectActive) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Subject s = Make(kind, false);
        s.setAlpha(0.5f);
        s.disappear();
        EXPECT_TRUE(object->ActiveSelf()) << "every operation activates the object";
        EXPECT_EQ(s.alpha(), 0.0f);
        object->SetActive(false);
        s.appear();
        EXPECT_TRUE(object->ActiveSelf());
        EXPECT_EQ(s.alpha(), 1.0f);
        if (s.rgb) {
            EXPECT_EQ(s.rgb(), glm::vec3(0.2f, 0.4f, 0.6f));
        }
    }
}

// The fade takes 0.5 seconds from 0.8. After 0.25 seconds the alpha must lie strictly between 0
// and 0.8, with no exact value demanded, so the test does not depend on the shape of the curve.
// After 0.55 seconds it must be exactly 0.
TEST_F(FadeExtensionsTest,
       AFadingDisappearOnAnInactiveObjectActivatesItAndFadesFromTheCurrentAlpha) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Subject s = Make(kind, true);
        s.setAlpha(0.8f);
        object->SetActive(false);
        s.disappearOver(0.5f);
        EXPECT_TRUE(object->ActiveSelf());
        // Read before any frame has run, so this is the alpha the operation itself left behind.
        EXPECT_FLOAT_EQ(s.alpha(), 0.8f) << "no jump before the fade runs";
        RunReal(0.25);
        EXPECT_LT(s.alpha(), 0.8f);
        EXPECT_GT(s.alpha(), 0.0f);
        RunReal(0.3);
        EXPECT_EQ(s.alpha(), 0.0f);
        EXPECT_TRUE(object->ActiveSelf()) << "a hidden target stays active";
        if (s.rgb) {
            EXPECT_EQ(s.rgb(), glm::vec3(0.2f, 0.4f, 0.6f));
        }
    }
}

TEST_F(FadeExtensionsTest, AFadingAppearOnAnOpaqueTargetStartsTransparentExceptForImages) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Subject s = Make(kind, true);
        s.setAlpha(1.0f);
        s.appearOver(0.5f);
        // The first sample is taken before any frame, and seen[i] is the alpha after i frames. At
        // 60 frames a second, seen[15] falls at 0.25 seconds, halfway through the fade, and the 40
        // frames last about 0.67 seconds, long enough for it to finish.
        std::vector<float> seen{s.alpha()};
        for (int i = 0; i < 40; ++i) {
            Frame();
            seen.push_back(s.alpha());
        }
        EXPECT_EQ(seen.back(), 1.0f);
        float lowest = *std::min_element(seen.begin(), seen.end());
        if (kind.appearOverStartsTransparent) {
            EXPECT_EQ(seen.front(), 0.0f) << "dropped to transparent at once";
            EXPECT_LT(seen[15], 1.0f);
            EXPECT_GT(seen[15], 0.0f);
        } else {
            // The lowest of all the samples is checked, so a dip in any frame would be noticed,
            // not just one at the start.
            EXPECT_EQ(lowest, 1.0f) << "an opaque image shows no fade";
        }
    }
}

TEST_F(FadeExtensionsTest, AFadingAppearOfAnImageStartsFromItsCurrentAlpha) {
    const Kind& image = Kinds().back();
    Subject s = Make(image, true);
    s.setAlpha(0.4f);
    s.appearOver(0.5f);
    EXPECT_FLOAT_EQ(s.alpha(), 0.4f);
    Frame();
    Frame();
    EXPECT_GT(s.alpha(), 0.4f);
    RunReal(0.5);
    EXPECT_EQ(s.alpha(), 1.0f);
}

// The objects are built by hand because the shared alpha functions would add the missing group
// themselves. The first half checks that Appear adds one with alpha 1. In the second, the fading
// Disappear and the immediate one that follows must share a single group.
TEST_F(FadeExtensionsTest, TheCanvasGroupHelpersAddAnOpaqueGroupWhenMissingAndReuseAnExistingOne) {
    engine::GameObject& o = World().CreateObject("Button");
    auto& button = o.AddComponent<engine::Button>();
    ASSERT_EQ(o.GetComponent<engine::CanvasGroup>(), nullptr);
    ui::ButtonExtension::Appear(button);
    ASSERT_NE(o.GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(o.GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);

    engine::GameObject& r = World().CreateObject("Rect");
    auto& rect = r.AddComponent<engine::UIRect>();
    ui::RectTransformExtension::Disappear(rect, 0.2f);
    ui::RectTransformExtension::Disappear(rect);
    EXPECT_EQ(r.GetComponents<engine::CanvasGroup>().size(), 1u);
}

}  // namespace
