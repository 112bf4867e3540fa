// The cached world values of transforms against a fresh composition of the local values up the
// parent chain: after writes, reads, reparenting and destruction, in random trees and in a few
// hand-picked cases, every world value matches to the bit.
#include "platform/scene/transform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

// The world values composed afresh from the local values, the way a transform without a
// cache computes them.
glm::mat4 NaiveMatrix(const Transform& t) {
    // The parent's matrix goes on the left, so a point passes through the child's local matrix
    // first and the root's last. For root, middle, leaf this groups as (root * middle) * leaf;
    // float products depend on the grouping, so the exact comparisons below need the cache to
    // multiply in the same order.
    const Transform* p = t.Parent();
    return p ? NaiveMatrix(*p) * t.LocalMatrix() : t.LocalMatrix();
}
// The w of 1 lets the parent's translation act on the point. A root returns its local position
// untouched, without going through a matrix.
glm::vec3 NaivePosition(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? glm::vec3(NaiveMatrix(*p) * glm::vec4(t.LocalPosition(), 1.0f)) : t.LocalPosition();
}
// Composed from quaternions alone, never extracted from the matrix, where scale and mirroring
// would be mixed in.
glm::quat NaiveRotation(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? NaiveRotation(*p) * t.LocalRotation() : t.LocalRotation();
}
// A plain product per axis that ignores rotation: under a turned parent with uneven scale it does
// not describe the true stretch, but it is the value LossyScale is held to.
glm::vec3 NaiveScale(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? NaiveScale(*p) * t.LocalScale() : t.LocalScale();
}
// The local position and rotation that a world write gives.
glm::vec3 NaiveLocalForWorldPosition(const Transform& t, const glm::vec3& world) {
    // Reads nothing of `t` but its parent, so the result does not depend on the local position
    // about to be overwritten.
    const Transform* p = t.Parent();
    return p ? glm::vec3(glm::inverse(NaiveMatrix(*p)) * glm::vec4(world, 1.0f)) : world;
}
// Normalized for roots too, so a world rotation written to a root can differ in its last bits from
// the one passed in.
glm::quat NaiveLocalForWorldRotation(const Transform& t, const glm::quat& world) {
    const Transform* p = t.Parent();
    return glm::normalize(p ? glm::inverse(NaiveRotation(*p)) * world : world);
}

// Uses EXPECT_EQ and not a tolerance: cache and fresh composition are meant to do the same
// arithmetic, so one differing bit counts as a failure. The trace adds the operation and the
// object's path to the message.
void ExpectMatchesNaive(const Transform& t, const std::string& context) {
    SCOPED_TRACE(context + " at " + t.Owner().Path());
    EXPECT_EQ(t.LocalToWorldMatrix(), NaiveMatrix(t));
    EXPECT_EQ(t.WorldToLocalMatrix(), glm::inverse(NaiveMatrix(t)));
    EXPECT_EQ(t.Position(), NaivePosition(t));
    EXPECT_EQ(t.Rotation(), NaiveRotation(t));
    EXPECT_EQ(t.LossyScale(), NaiveScale(t));
    // Three different sizes, one of them negative, so that swapped axes or a lost sign change the
    // result.
    const glm::vec3 probe(0.3f, -1.7f, 2.9f);
    EXPECT_EQ(t.TransformPoint(probe), glm::vec3(NaiveMatrix(t) * glm::vec4(probe, 1.0f)));
    EXPECT_EQ(t.InverseTransformPoint(probe),
              glm::vec3(glm::inverse(NaiveMatrix(t)) * glm::vec4(probe, 1.0f)));
    // Forward is +z turned by the rotation alone; taking it from the matrix would bring scale in.
    EXPECT_EQ(t.Forward(), NaiveRotation(t) * glm::vec3(0, 0, 1));
}

// Source of the random values for one case. All draws come from one engine, so adding, removing or
// reordering a draw changes everything that follows it for a given seed.
class RandomTree {
public:
    explicit RandomTree(unsigned seed) : rng_(seed) {}

    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    // Gives 0 to n - 1. `n` must be at least 1, since 0 would ask the distribution for the range 0
    // to -1; callers check for an empty list first.
    int Index(std::size_t n) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_);
    }
    glm::vec3 Vec(float range) {
        return glm::vec3(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range));
    }
    glm::quat Rot() {
        return Transform::Euler(glm::vec3(Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)));
    }
    // Scales of both signs and uneven axes, never near 0.
    glm::vec3 Scale() {
        // Sizes from 0.3 up keep every matrix invertible, which the comparisons with glm::inverse
        // and the world position writes depend on.
        glm::vec3 s(Uniform(0.3f, 2.5f), Uniform(0.3f, 2.5f), Uniform(0.3f, 2.5f));
        // About one scale in five mirrors x, which makes the determinant negative.
        if (Index(5) == 0) s.x = -s.x;
        return s;
    }
    std::mt19937 rng_;
};

// Each case: a random forest of objects (parents among the earlier ones), then random writes,
// reads, reparentings and destructions; after each operation every live object's world values
// are compared with a fresh composition.
struct RandomCase {
    unsigned seed;
    // Objects made at the start; none are added later, so the forest only shrinks.
    int objects;
    // An upper limit: the run ends sooner on a failure or when no object is left.
    int operations;
    bool deep;  // each object most likely under the one made just before it
};

// GoogleTest finds this by argument-dependent lookup and names a failing parameter with it, for
// example "seed 3, 40 objects, 800 operations, deep".
void PrintTo(const RandomCase& c, std::ostream* out) {
    *out << "seed " << c.seed << ", " << c.objects << " objects, " << c.operations << " operations"
         << (c.deep ? ", deep" : "");
}

class TransformCacheRandom : public testing::TestWithParam<RandomCase> {};

TEST_P(TransformCacheRandom, WorldValuesMatchAFreshCompositionAfterEveryOperation) {
    const RandomCase c = GetParam();
    RandomTree r(c.seed);
    World world;
    // Handles keep their places for the whole run and give null once their object is destroyed;
    // `objects` holds raw pointers and is rebuilt from them before each operation.
    std::vector<engine::Ref<GameObject>> handles;
    std::vector<GameObject*> objects;
    for (int i = 0; i < c.objects; ++i) {
        GameObject* o = nullptr;
        // The first object has to be a root; after that about one in six starts a new tree.
        if (objects.empty() || r.Index(6) == 0) {
            o = &world.CreateObject("o" + std::to_string(i));
        } else {
            // In a deep case three draws in four hang the object under the previous one, giving
            // long chains; the rest pick any earlier object.
            GameObject* parent =
                c.deep && r.Index(4) != 0 ? objects.back() : objects[r.Index(objects.size())];
            o = &parent->CreateChild("o" + std::to_string(i));
        }
        o->GetTransform().SetLocalPosition(r.Vec(5.0f));
        o->GetTransform().SetLocalRotation(r.Rot());
        o->GetTransform().SetLocalScale(r.Scale());
        objects.push_back(o);
        handles.emplace_back(o);
    }

    for (int op = 0; op < c.operations; ++op) {
        // Drop the objects that a destruction took away.
        objects.clear();
        for (const auto& h : handles)
            if (GameObject* o = h.Get()) objects.push_back(o);
        if (objects.empty()) break;

        GameObject& o = *objects[r.Index(objects.size())];
        Transform& t = o.GetTransform();
        // Kinds 0 to 7 change the forest and 8 to 10 only read, so about three operations in
        // eleven are reads.
        const int kind = r.Index(11);
        std::string what;
        switch (kind) {
            case 0:
                what = "SetLocalPosition";
                t.SetLocalPosition(r.Vec(5.0f));
                break;
            case 1:
                what = "SetLocalRotation";
                t.SetLocalRotation(r.Rot());
                break;
            case 2:
                what = "SetLocalScale";
                t.SetLocalScale(r.Scale());
                break;
            case 3: {
                what = "SetPosition";
                const glm::vec3 p = r.Vec(20.0f);
                // Worked out before the write, from the parent chain as it stands.
                const glm::vec3 expected = NaiveLocalForWorldPosition(t, p);
                t.SetPosition(p);
                EXPECT_EQ(t.LocalPosition(), expected) << "op " << op;
                break;
            }
            case 4: {
                what = "SetRotation";
                const glm::quat q = r.Rot();
                const glm::quat expected = NaiveLocalForWorldRotation(t, q);
                t.SetRotation(q);
                EXPECT_EQ(t.LocalRotation(), expected) << "op " << op;
                break;
            }
            case 5: {
                what = "SetParent";
                GameObject* parent = objects[r.Index(objects.size())];
                bool inside = false;
                // Walks from the chosen parent up to its root. Meeting `o` means the parent is `o`
                // itself or lies below it, and attaching there would close a loop, so `o` becomes
                // a root instead.
                for (GameObject* p = parent; p; p = p->Parent()) inside = inside || p == &o;
                o.SetParent(inside ? nullptr : parent, r.Index(2) == 0);
                break;
            }
            case 6:
                what = "Destroy";
                // Destroying an object takes its subtree along, so even with five objects left one
                // call can empty the forest; the check at the top of the loop then ends the run.
                // With four or fewer nothing is destroyed, but the comparison still runs.
                if (objects.size() > 4) {
                    world.Destroy(o);
                    world.FlushDestroyed();
                }
                break;
            case 7:
                what = "SetEulerAngles";
                t.SetEulerAngles(glm::vec3(r.Uniform(0, 360), r.Uniform(0, 360), 0.0f));
                break;
            default:
                // Reads bring parts of the tree up to date, so that later writes meet a mix
                // of fresh and out-of-date transforms.
                what = "read";
                (void)t.Position();
                // Kind 8 stops at the position; 9 and 10 add a second value, so different cached
                // values get read.
                if (kind == 9) (void)t.Rotation();
                if (kind == 10) (void)t.WorldToLocalMatrix();
                // Goes on to the next operation, past the comparisons, which would freshen more
                // transforms than the read itself did.
                continue;
        }
        // Compare a random few, then (every so often) all: comparing reads the cache, so
        // comparing everything each time would leave no out-of-date transform for the writes.
        for (int k = 0; k < 3; ++k) {
            if (objects.empty()) break;
            // Picked through the handles because after a Destroy `objects` still holds pointers to
            // freed objects until the next rebuild.
            GameObject* probe = handles[r.Index(handles.size())].Get();
            if (!probe) continue;
            ExpectMatchesNaive(probe->GetTransform(), what + " #" + std::to_string(op));
        }
        // Operations 24, 49, 74 and so on sweep the whole forest, unless that operation was a
        // read.
        if (op % 25 == 24)
            for (const auto& h : handles)
                if (GameObject* any = h.Get())
                    ExpectMatchesNaive(any->GetTransform(), what + " #" + std::to_string(op));
        // EXPECT failures do not stop a test, so the run ends here before one wrong value repeats
        // through hundreds of later operations.
        if (HasFailure()) return;
    }
}

// Small, wide and deep forests; the third and fifth cases build the long chains.
INSTANTIATE_TEST_SUITE_P(Trees, TransformCacheRandom,
                         testing::Values(RandomCase{1, 12, 400, false},
                                         RandomCase{2, 40, 800, false},
                                         RandomCase{3, 40, 800, true},
                                         RandomCase{4, 120, 1500, false},
                                         RandomCase{5, 25, 1000, true}));

TEST(TransformCache, ParentMovedAfterTheChildWasReadMovesTheChild) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = parent.CreateChild("child");
    child.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // Besides checking, this read fills the child's cache, so the parent's writes below have
    // something to make out of date.
    EXPECT_EQ(child.GetTransform().Position(), glm::vec3(1.0f, 0.0f, 0.0f));

    parent.GetTransform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    parent.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    ExpectMatchesNaive(child.GetTransform(), "after the parent moved");
    // The child's (1, 0, 0) is doubled to (2, 0, 0), turned 90 degrees about y to (0, 0, -2) and
    // lifted to (0, 5, -2). The sine and cosine round, hence the tolerance.
    EXPECT_NEAR(child.GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().Position().z, -2.0f, 1e-5f);
    EXPECT_EQ(child.GetTransform().LossyScale(), glm::vec3(2.0f));
}

TEST(TransformCache, AGrandchildReadBeforeAndAfterAWriteHalfwayUpFollowsIt) {
    // The grandchild is read (fresh), its parent is read (fresh), then the middle object is
    // written: marking must reach the grandchild although the root stays fresh.
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& middle = root.CreateChild("middle");
    GameObject& leaf = middle.CreateChild("leaf");
    root.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    leaf.GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    (void)leaf.GetTransform().Position();
    (void)root.GetTransform().Position();
    middle.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    ExpectMatchesNaive(leaf.GetTransform(), "after the middle turned");
    // The leaf's offset (0, 0, 1) turns to (0, 0, -1), so its z goes from 3 + 1 = 4 to 3 - 1 = 2.
    EXPECT_NEAR(leaf.GetTransform().Position().z, 2.0f, 1e-5f);
}

TEST(TransformCache, ADeepChainFollowsAWriteAtItsTop) {
    World world;
    GameObject* o = &world.CreateObject("0");
    std::vector<GameObject*> chain{o};
    for (int i = 1; i < 200; ++i) {
        o = &o->CreateChild(std::to_string(i));
        o->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.0f});
        o->GetTransform().SetLocalRotation(
            glm::angleAxis(glm::radians(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        chain.push_back(o);
    }
    ExpectMatchesNaive(chain.back()->GetTransform(), "built");
    // The comparison above has just read the last object, so this write must reach it through 199
    // levels.
    chain.front()->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    ExpectMatchesNaive(chain.back()->GetTransform(), "top moved");
    ExpectMatchesNaive(chain[100]->GetTransform(), "top moved");
    // An uneven scale above turned objects shears everything below, so the matrix is no longer a
    // plain rotation times a scale.
    chain[50]->GetTransform().SetLocalScale({1.0f, 3.0f, 0.5f});
    ExpectMatchesNaive(chain.back()->GetTransform(), "middle scaled");
}

TEST(TransformCache, ReparentingKeepsOrMovesTheWorldPoseAsAsked) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& child = a.CreateChild("child");
    a.GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    b.GetTransform().SetLocalPosition({0.0f, 0.0f, -5.0f});
    b.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    child.GetTransform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    // A copy, (6, 1, 1), that the reparenting cannot alter.
    const glm::vec3 before = child.GetTransform().Position();

    // With true the local values are recomputed to hold the world pose. They pass through the
    // inverse of the turned parent, so the position returns only to within rounding.
    child.SetParent(&b, true);
    ExpectMatchesNaive(child.GetTransform(), "kept");
    EXPECT_NEAR(glm::length(child.GetTransform().Position() - before), 0.0f, 1e-5f);

    // With false the local values stay and the world pose follows the new parent.
    child.SetParent(&a, false);
    ExpectMatchesNaive(child.GetTransform(), "moved");
    child.SetParent(nullptr, false);
    ExpectMatchesNaive(child.GetTransform(), "a root");
    // Exact, because a root's world position is its local one with no arithmetic between.
    EXPECT_EQ(child.GetTransform().Position(), child.GetTransform().LocalPosition());
}

// No World is involved: `holder` lives on the stack and the tree is owned by a unique_ptr. `leaf`
// stays valid while ownership moves, and is read before each handover so that its cached position
// is the old one.
TEST(TransformCache, AdoptingAndDetachingATreeOutsideAWorldUseTheNewParent) {
    GameObject holder("holder");
    holder.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    auto tree = std::make_unique<GameObject>("tree");
    GameObject& leaf = tree->CreateChild("leaf");
    leaf.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(leaf.GetTransform().Position(), glm::vec3(1.0f, 0.0f, 0.0f));

    GameObject& adopted = holder.AdoptChild(std::move(tree));
    ExpectMatchesNaive(leaf.GetTransform(), "adopted");
    EXPECT_EQ(leaf.GetTransform().Position(), glm::vec3(1.0f, 3.0f, 0.0f));

    // The returned pointer owns the tree again; dropping it would free `leaf` before the checks
    // below.
    std::unique_ptr<GameObject> back = adopted.DetachFromParent();
    ExpectMatchesNaive(leaf.GetTransform(), "detached");
    EXPECT_EQ(leaf.GetTransform().Position(), glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST(TransformCache, DestroyingASiblingOrAParentLeavesTheRestCorrect) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& keep = root.CreateChild("keep");
    GameObject& gone = root.CreateChild("gone");
    gone.CreateChild("below");
    root.GetTransform().SetLocalRotation(
        glm::angleAxis(glm::radians(30.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    keep.GetTransform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    (void)keep.GetTransform().Position();
    world.Destroy(gone);
    world.FlushDestroyed();
    // Written after the flush, so the change must reach `keep` past a sibling that is gone
    // together with its own child.
    root.GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
    ExpectMatchesNaive(keep.GetTransform(), "after the sibling went");
}

// Versions are compared only for being equal or not; nothing here relies on their size or order.
TEST(TransformCache, WorldVersionChangesExactlyWhenTheWorldPoseMayHave) {
    World world;
    GameObject& root = world.CreateObject("root");
    GameObject& child = root.CreateChild("child");
    GameObject& other = world.CreateObject("other");
    const Transform& t = child.GetTransform();

    const std::uint64_t v0 = t.WorldVersion();
    EXPECT_EQ(t.WorldVersion(), v0) << "reading changes nothing";
    other.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    (void)root.GetTransform().Position();
    EXPECT_EQ(t.WorldVersion(), v0) << "an object elsewhere moved";

    root.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // Taken without reading the child's pose first: a parent's write must show in the version by
    // itself.
    const std::uint64_t v1 = t.WorldVersion();
    EXPECT_NE(v1, v0) << "the parent moved";

    // Two writes before the next look still show as a change.
    root.GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    root.GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    const std::uint64_t v2 = t.WorldVersion();
    EXPECT_NE(v2, v1);

    // The world pose is kept here, up to rounding, yet the version must change: it tells that the
    // pose may differ, not that it does.
    child.SetParent(&other, true);
    EXPECT_NE(t.WorldVersion(), v2) << "reparented";
}

}  // namespace
