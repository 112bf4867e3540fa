// Hit testing: the topmost hittable graphic under the point wins, where later in hierarchy
// order draws over earlier and children over their parents; the raycast-target flag,
// inactive objects, disabled graphics and canvas groups decide what can be hit at all.
#include "platform/ui/ui_raycast.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using engine::CanvasGroup;
using engine::GameObject;
using engine::Graphic;
using engine::Image;
using ui_test::UiWorld;

namespace {

class Raycast : public UiWorld {
protected:
    GameObject* Hit(glm::vec2 p) {
        Graphic* g = engine::RaycastUi(world, p, Screen());
        return g ? &g->GetGameObject() : nullptr;
    }
};

}  // namespace

TEST_F(Raycast, LaterSiblingsAndChildrenAreOnTop) {
    // back: whole lower half; front: a later root overlapping its right part; child: inside
    // back, over its left part (drawn after back, before front).
    GameObject& back = PlaceImage(nullptr, "back", {0, 0}, {1000, 1000});
    GameObject& child = PlaceImage(&back, "child", {0, 0}, {600, 500});
    GameObject& front = PlaceImage(nullptr, "front", {500, 0}, {1000, 1000});

    EXPECT_EQ(Hit({100, 800}), &back);
    EXPECT_EQ(Hit({100, 100}), &child);
    EXPECT_EQ(Hit({550, 100}), &front);  // front is after back's whole subtree
    EXPECT_EQ(Hit({800, 800}), &front);
    EXPECT_EQ(Hit({100, 1500}), nullptr);

    auto all = engine::RaycastAllUi(world, {550, 100}, Screen());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(&all[0]->GetGameObject(), &front);
    EXPECT_EQ(&all[1]->GetGameObject(), &child);
    EXPECT_EQ(&all[2]->GetGameObject(), &back);
}

TEST_F(Raycast, WhatCannotBeHitLetsThePointerThroughToTheGraphicBelow) {
    GameObject& back = PlaceImage(nullptr, "back", {0, 0}, {1000, 2000});
    GameObject& front = PlaceImage(nullptr, "front", {0, 0}, {1000, 2000});
    Graphic& frontImage = *front.GetComponent<Image>();
    const glm::vec2 p{500, 500};
    ASSERT_EQ(Hit(p), &front);

    frontImage.SetRaycastTarget(false);
    EXPECT_EQ(Hit(p), &back);
    frontImage.SetRaycastTarget(true);

    frontImage.SetEnabled(false);
    EXPECT_EQ(Hit(p), &back);
    frontImage.SetEnabled(true);

    front.SetActive(false);
    EXPECT_EQ(Hit(p), &back);
    front.SetActive(true);

    // An object inside an inactive parent is not hit either.
    back.SetActive(false);
    GameObject& nested = PlaceImage(&back, "nested", {0, 0}, {1000, 2000});
    frontImage.SetRaycastTarget(false);
    EXPECT_EQ(Hit(p), nullptr);
    back.SetActive(true);
    EXPECT_EQ(Hit(p), &nested);
}

TEST_F(Raycast, ACanvasGroupThatDoesNotBlockRaycastsHidesItsWholeSubtreeFromThePointer) {
    GameObject& back = PlaceImage(nullptr, "back", {0, 0}, {1000, 2000});
    GameObject& panel = PlaceImage(nullptr, "panel", {0, 0}, {1000, 2000});
    GameObject& button = PlaceImage(&panel, "button", {0, 0}, {500, 500});
    auto& group = panel.AddComponent<CanvasGroup>();

    EXPECT_EQ(Hit({100, 100}), &button);
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(Hit({100, 100}), &back);
    EXPECT_EQ(Hit({800, 800}), &back);

    // A disabled group has no effect.
    group.SetEnabled(false);
    EXPECT_EQ(Hit({100, 100}), &button);
    group.SetEnabled(true);

    // A group below that ignores its parents brings its own subtree back.
    auto& inner = button.AddComponent<CanvasGroup>();
    inner.SetIgnoreParentGroups(true);
    EXPECT_EQ(Hit({100, 100}), &button);
    EXPECT_EQ(Hit({800, 800}), &back);
    inner.SetIgnoreParentGroups(false);
    EXPECT_EQ(Hit({100, 100}), &back);
}

TEST_F(Raycast, CanvasGroupAlphasMultiplyDownTheTreeIntoWhatIsDrawn) {
    GameObject& screen = world.CreateObject("screen");
    auto& outer = screen.AddComponent<CanvasGroup>();
    GameObject& panel = screen.CreateChild("panel");
    auto& inner = panel.AddComponent<CanvasGroup>();
    auto& text = panel.CreateChild("label").AddComponent<engine::Text>();
    text.SetColor({1, 0, 0, 0.5f});
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.8f);
    EXPECT_FLOAT_EQ(text.EffectiveAlpha(), 0.5f * 0.5f * 0.8f);
    inner.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(text.EffectiveAlpha(), 0.5f * 0.8f);
    inner.SetIgnoreParentGroups(false);
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(text.EffectiveAlpha(), 0.5f * 0.5f);
    // A transparent group still takes the pointer, as it does for fades in and out.
    outer.SetAlpha(0.0f);
    EXPECT_EQ(engine::RaycastUi(world, {1, 1}, Screen()), &text);
}

TEST_F(Raycast, DrawOrderListsActiveGraphicsParentsBeforeChildren) {
    GameObject& a = PlaceImage(nullptr, "a", {0, 0}, {1, 1});
    auto& aText = a.AddComponent<engine::Text>();
    GameObject& b = PlaceImage(&a, "b", {0, 0}, {1, 1});
    GameObject& hidden = PlaceImage(&a, "hidden", {0, 0}, {1, 1});
    hidden.SetActive(false);
    GameObject& c = PlaceImage(nullptr, "c", {0, 0}, {1, 1});
    std::vector<Graphic*> order = engine::GraphicsInDrawOrder(world);
    std::vector<Graphic*> expected{a.GetComponent<Image>(), &aText, b.GetComponent<Image>(),
                                   c.GetComponent<Image>()};
    EXPECT_EQ(order, expected);
}

TEST_F(Raycast, AnElementMovedToAnotherParentDrawsAndIsHitWhereItNowStands) {
    GameObject& low = PlaceImage(nullptr, "low", {0, 0}, {1000, 1000});
    GameObject& high = PlaceImage(nullptr, "high", {0, 0}, {1000, 1000});
    GameObject& top = Place(nullptr, "top", {0, 0}, {1000, 2000});
    EXPECT_EQ(Hit({500, 500}), &high);

    low.SetParent(&top);  // now drawn after `high`
    EXPECT_EQ(Hit({500, 500}), &low);
    std::vector<Graphic*> order = engine::GraphicsInDrawOrder(world);
    std::vector<Graphic*> expected{high.GetComponent<Image>(), low.GetComponent<Image>()};
    EXPECT_EQ(order, expected);

    world.Destroy(low);
    world.FlushDestroyed();
    EXPECT_EQ(Hit({500, 500}), &high);
}
