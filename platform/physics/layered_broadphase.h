// Internal to platform/physics. LayeredBroadphase: the physics world's broadphase, built on
// Bullet's dynamic AABB tree the way Bullet's own tree broadphase is (a box per proxy that
// reaches ahead in the direction of motion, re-inserted only when the proxy leaves it, pairs
// found by the re-inserted proxy), with one difference: proxies whose layers never meet their
// own layers (a crowd whose members pass through each other) live in a tree per layers and mask
// of their own. A proxy there is never tested against its own tree, and any tree whose layers a
// proxy cannot meet is skipped whole, so a crowd of ten thousand moves its members without
// walking past its own neighbours. Such a tree refits the boxes above a moved leaf instead of
// re-inserting it (a crowd moves together, so the tree keeps fitting), and is rebuilt from
// scratch after many of its leaves were placed anew or refitted many times over.
//
// It relies on the pair filter refusing pairs whose layers do not meet (group of one against
// mask of the other, both ways), as Bullet's default filter and the physics world's do.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class LayeredBroadphase : public btBroadphaseInterface {
public:
    LayeredBroadphase();
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    // Keeps the trees in shape and drops the pairs whose boxes no longer overlap.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // How far ahead of a moving proxy its box reaches, in halves of its size.
    void SetPrediction(float halves) { prediction_ = halves; }
    // The share of a tree's leaves, in percent, that its incremental optimisation revisits at
    // each step.
    void SetOptimisePercent(int percent) { optimisePercent_ = percent; }

    // The trees in use (the shared one included) and the number of proxies.
    std::size_t TreeCount() const { return trees_.size(); }
    std::size_t ProxyCount() const { return proxies_.size(); }
    // The tree node of a proxy, so that a caller can fetch it ahead of use.
    static const void* EntryOf(const btBroadphaseProxy* proxy);

private:
    struct Tree;
    struct Proxy;

    Tree& TreeFor(int group, int mask);
    void FindPairs(Proxy& proxy);
    static void Place(Tree& tree, btDbvtNode* leaf, btDbvtVolume& box);

    btHashedOverlappingPairCache pairs_;
    std::vector<std::unique_ptr<Tree>> trees_;  // trees_[0]: proxies that may meet each other
    std::vector<std::unique_ptr<Proxy>> proxies_;
    btAlignedObjectArray<const btDbvtNode*> stack_;  // kept between queries: no allocation
    int lastId_ = 0;
    float prediction_ = 1.0f;
    int optimisePercent_ = 0;
    bool pairsMayHaveEnded_ = false;
};

}  // namespace engine
