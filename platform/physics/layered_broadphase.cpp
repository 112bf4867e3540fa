// The layered broadphase: trees per layers and mask, pair search across them, pair clean-up.
#include "platform/physics/layered_broadphase.h"

namespace engine {

namespace {
// The margin every renewed box gets on all sides, as in Bullet's tree broadphase.
constexpr btScalar kMargin = 0.05f;
// A tree of its own layers (of this many leaves or more) is rebuilt from scratch once half its
// leaves or more were newly placed (made, or moved far) since its last rebuild, or once its
// boxes were refitted this many times over: refitting keeps the tree's shape, which slowly
// stops matching where the leaves are.
constexpr int kRebuildMinLeaves = 64;
constexpr int kRefitTurnover = 8;
// In a rebuild, groups of up to this many leaves are paired bottom-up, which takes time that
// grows with the cube of the group; larger ones are split by position.
constexpr int kBottomUpLeaves = 4;

bool LayersMeet(int group0, int mask0, int group1, int mask1) {
    return (group0 & mask1) != 0 && (group1 & mask0) != 0;
}
}  // namespace

struct LayeredBroadphase::Tree {
    Tree(int g, int m, bool s) : group(g), mask(m), selfless(s) {}
    const int group;
    const int mask;
    const bool selfless;  // its proxies never meet each other
    btDbvt dbvt;
    int placed = 0;    // leaves made or moved far since the last rebuild
    int refitted = 0;  // boxes refitted since the last rebuild
};

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
    Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* user, int group, int mask)
        : btBroadphaseProxy(aabbMin, aabbMax, user, group, mask) {}
    btDbvtNode* leaf = nullptr;
    Tree* tree = nullptr;
    std::size_t slot = 0;  // index in proxies_
};

namespace {
// Offers every proxy a query meets to the pair cache (whose filter has the last word).
struct PairFinder : btDbvt::ICollide {
    PairFinder(btOverlappingPairCache& p, btBroadphaseProxy& s) : pairs(p), self(s) {}
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != &self) pairs.addOverlappingPair(&self, other);
    }
    btOverlappingPairCache& pairs;
    btBroadphaseProxy& self;
};

struct AabbTester : btDbvt::ICollide {
    explicit AabbTester(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override {
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseAabbCallback& callback;
};
}  // namespace

LayeredBroadphase::LayeredBroadphase() { trees_.push_back(std::make_unique<Tree>(0, 0, false)); }

LayeredBroadphase::~LayeredBroadphase() = default;

const void* LayeredBroadphase::EntryOf(const btBroadphaseProxy* proxy) {
    return proxy ? static_cast<const Proxy*>(proxy)->leaf : nullptr;
}

LayeredBroadphase::Tree& LayeredBroadphase::TreeFor(int group, int mask) {
    if ((group & mask) != 0) return *trees_[0];
    for (std::size_t i = 1; i < trees_.size(); ++i)
        if (trees_[i]->group == group && trees_[i]->mask == mask) return *trees_[i];
    trees_.push_back(std::make_unique<Tree>(group, mask, true));
    return *trees_.back();
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int /*shapeType*/,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask,
                                                  btDispatcher* /*dispatcher*/) {
    auto owned = std::make_unique<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup,
                                         collisionFilterMask);
    Proxy& proxy = *owned;
    proxy.m_uniqueId = ++lastId_;
    proxy.tree = &TreeFor(collisionFilterGroup, collisionFilterMask);
    proxy.leaf = proxy.tree->dbvt.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), &proxy);
    proxy.slot = proxies_.size();
    proxies_.push_back(std::move(owned));
    ++proxy.tree->placed;
    FindPairs(proxy);
    return &proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto& proxy = static_cast<Proxy&>(*absProxy);
    proxy.tree->dbvt.remove(proxy.leaf);
    pairs_.removeOverlappingPairsContainingProxy(&proxy, dispatcher);
    const std::size_t slot = proxy.slot;
    if (slot + 1 != proxies_.size()) {
        std::swap(proxies_[slot], proxies_.back());
        proxies_[slot]->slot = slot;
    }
    proxies_.pop_back();  // frees `proxy`
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    auto& proxy = static_cast<Proxy&>(*absProxy);
    Tree& tree = *proxy.tree;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved = false;
    if (!Intersect(proxy.leaf->volume, box)) {
        // Moved far: the box it has, until it moves on from there.
        Place(tree, proxy.leaf, box);
        ++tree.placed;
        moved = true;
    } else if (!proxy.leaf->volume.Contain(box)) {
        // Left its box: a new one with a margin, reaching ahead in the direction of motion.
        const btVector3 delta = aabbMin - proxy.m_aabbMin;
        btVector3 ahead = (proxy.m_aabbMax - proxy.m_aabbMin) / 2 * prediction_;
        for (int axis = 0; axis < 3; ++axis)
            if (delta[axis] < 0) ahead[axis] = -ahead[axis];
        box.Expand(btVector3(kMargin, kMargin, kMargin));
        box.SignedExpand(ahead);
        Place(tree, proxy.leaf, box);
        ++tree.refitted;
        moved = true;
    }
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    if (moved) {
        pairsMayHaveEnded_ = true;
        FindPairs(proxy);
    }
}

// The shared tree re-inserts a leaf where it fits best now. A tree of its own layers keeps the
// leaf where it is and refits the boxes above it: its proxies move together (a crowd in
// formation), so the tree keeps its shape, and nothing searches it on their behalf.
void LayeredBroadphase::Place(Tree& tree, btDbvtNode* leaf, btDbvtVolume& box) {
    if (!tree.selfless) {
        tree.dbvt.update(leaf, box);
        return;
    }
    leaf->volume = box;
    for (btDbvtNode* node = leaf->parent; node; node = node->parent) {
        const btDbvtVolume before = node->volume;
        Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
        if (!NotEqual(before, node->volume)) break;
    }
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                                btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::FindPairs(Proxy& proxy) {
    PairFinder finder(pairs_, proxy);
    for (const std::unique_ptr<Tree>& tree : trees_) {
        if (!tree->dbvt.m_root) continue;
        if (tree->selfless && (tree.get() == proxy.tree ||
                               !LayersMeet(proxy.m_collisionFilterGroup,
                                           proxy.m_collisionFilterMask, tree->group, tree->mask)))
            continue;
        tree->dbvt.collideTVNoStackAlloc(tree->dbvt.m_root, proxy.leaf->volume, stack_, finder);
    }
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
    AabbTester tester(rayCallback);
    for (const std::unique_ptr<Tree>& tree : trees_)
        if (tree->dbvt.m_root)
            tree->dbvt.rayTestInternal(tree->dbvt.m_root, rayFrom, rayTo,
                                       rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                       rayCallback.m_lambda_max, aabbMin, aabbMax, stack_, tester);
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    AabbTester tester(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (const std::unique_ptr<Tree>& tree : trees_)
        if (tree->dbvt.m_root)
            tree->dbvt.collideTVNoStackAlloc(tree->dbvt.m_root, box, stack_, tester);
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (const std::unique_ptr<Tree>& tree : trees_) {
        btDbvt& dbvt = tree->dbvt;
        const bool counted = tree->selfless && dbvt.m_leaves >= kRebuildMinLeaves;
        const bool rebuild = counted && (tree->placed * 2 >= dbvt.m_leaves ||
                                         tree->refitted >= kRefitTurnover * dbvt.m_leaves);
        if (!tree->selfless)
            dbvt.optimizeIncremental(1 + dbvt.m_leaves * optimisePercent_ / 100);
        else if (rebuild)
            dbvt.optimizeTopDown(kBottomUpLeaves);
        // The counts matter only to a tree of its own layers large enough to be rebuilt;
        // elsewhere they start again at every step, so that they never run over.
        if (rebuild || !counted) {
            tree->placed = 0;
            tree->refitted = 0;
        }
    }
    if (!pairsMayHaveEnded_) return;
    pairsMayHaveEnded_ = false;
    // A pair ends when the two boxes in the trees stop overlapping; the pair cache moves its
    // last pair into the place of a removed one.
    btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        btBroadphaseProxy* a = pairs[i].m_pProxy0;
        btBroadphaseProxy* b = pairs[i].m_pProxy1;
        if (Intersect(static_cast<Proxy*>(a)->leaf->volume, static_cast<Proxy*>(b)->leaf->volume))
            ++i;
        else
            pairs_.removeOverlappingPair(a, b, dispatcher);
    }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    for (const std::unique_ptr<Tree>& tree : trees_) {
        if (!tree->dbvt.m_root) continue;
        if (any)
            Merge(bounds, tree->dbvt.m_root->volume, bounds);
        else
            bounds = tree->dbvt.m_root->volume;
        any = true;
    }
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

}  // namespace engine
