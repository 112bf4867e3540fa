// The tree-ordered lists of a world: whatever order the components list themselves in, a read
// gives roots in order, an object's components before its children, children in order; and it
// follows objects that move to another parent.
#include "platform/scene/tree_order_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/world.h"

using engine::GameObject;
using engine::TreeOrderList;
using engine::World;

namespace {

// Lists itself in `list` while enabled on an active object, as the UI graphics do in theirs.
class Listed : public engine::Component {
public:
    Listed(TreeOrderList* list, std::string label) : list_(list), label_(std::move(label)) {}
    ~Listed() override {
        if (slot_.Listed()) slot_.owner->Remove(slot_);
    }
    void OnEnable() override { list_->Add(*this, slot_); }
    void OnDisable() override {
        if (slot_.Listed()) slot_.owner->Remove(slot_);
    }
    const std::string& Label() const { return label_; }
    bool IsListed() const { return slot_.Listed(); }

private:
    TreeOrderList* list_;
    std::string label_;
    TreeOrderList::Slot slot_;
};

class TreeOrder : public ::testing::Test {
protected:
    Listed& Add(GameObject& object, std::string label) {
        return object.AddComponent<Listed>(&list, std::move(label));
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (engine::Component* c : list.InTreeOrder())
            out.push_back(static_cast<Listed*>(c)->Label());
        return out;
    }

    World world;
    TreeOrderList list{world};
};

using Labels = std::vector<std::string>;

}  // namespace

TEST_F(TreeOrder, ReadsInTreeOrderWhateverOrderTheComponentsListedIn) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& a1 = a.CreateChild("a1");
    GameObject& a2 = a.CreateChild("a2");
    GameObject& a11 = a1.CreateChild("a11");
    // Listed backwards and across the tree.
    Add(b, "b");
    Add(a2, "a2");
    Add(a11, "a11");
    Add(a1, "a1");
    Add(a, "a.second");
    // An object's components come before its children, in the order they were added, though
    // this one listed last.
    Listed& third = Add(a, "a.third");
    EXPECT_EQ(Order(), (Labels{"a.second", "a.third", "a1", "a11", "a2", "b"}));
    third.SetEnabled(false);
    EXPECT_EQ(Order(), (Labels{"a.second", "a1", "a11", "a2", "b"}));
    third.SetEnabled(true);
    EXPECT_EQ(Order(), (Labels{"a.second", "a.third", "a1", "a11", "a2", "b"}));
}

TEST_F(TreeOrder, FollowsObjectsThatMoveAndForgetsWhatIsDisabledOrDestroyed) {
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& c = world.CreateObject("c");
    Add(a, "a");
    Add(b, "b");
    Add(c, "c");
    GameObject& moving = a.CreateChild("moving");
    Add(moving, "moving");
    EXPECT_EQ(Order(), (Labels{"a", "moving", "b", "c"}));

    moving.SetParent(&b);
    EXPECT_EQ(Order(), (Labels{"a", "b", "moving", "c"}));
    a.SetParent(&c);  // a root becomes the last child of the last root
    EXPECT_EQ(Order(), (Labels{"b", "moving", "c", "a"}));
    a.SetParent(nullptr);  // and a root again, now the last one
    EXPECT_EQ(Order(), (Labels{"b", "moving", "c", "a"}));

    b.SetActive(false);  // its subtree leaves the list
    EXPECT_EQ(Order(), (Labels{"c", "a"}));
    b.SetActive(true);
    EXPECT_EQ(Order(), (Labels{"b", "moving", "c", "a"}));

    world.Destroy(b);
    world.FlushDestroyed();
    EXPECT_EQ(Order(), (Labels{"c", "a"}));
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(TreeOrder, AListThatGoesFirstLeavesItsComponentsUnlisted) {
    GameObject& a = world.CreateObject("a");
    Listed* listed = nullptr;
    {
        TreeOrderList shortLived(world);
        listed = &a.AddComponent<Listed>(&shortLived, "a");
        ASSERT_TRUE(listed->IsListed());
    }
    EXPECT_FALSE(listed->IsListed());
    world.Destroy(a);
    world.FlushDestroyed();  // the disable step finds nothing to unlist
}
