// The crowd's running order: an ordered multimap by forward offset with an index by member.
#include "gameplay/crowd_order.h"

#include "gameplay/spline_character.h"

namespace gameplay {

bool CrowdOrder::Insert(SplineCharacter& member, engine::EventId subscription) {
    const std::uint64_t key = member.InstanceId();
    if (byMember_.count(key)) return false;
    // A multimap puts an equal key after the equal keys already there: a stable order.
    auto it = byOffset_.emplace(member.spot.forwardOffset,
                                Entry{engine::Ref<SplineCharacter>(&member), subscription, key});
    byMember_.emplace(key, it);
    return true;
}

std::optional<engine::EventId> CrowdOrder::Remove(const SplineCharacter& member) {
    auto found = byMember_.find(member.InstanceId());
    if (found == byMember_.end()) return std::nullopt;
    engine::EventId subscription = found->second->second.subscription;
    byOffset_.erase(found->second);
    byMember_.erase(found);
    return subscription;
}

bool CrowdOrder::Contains(const SplineCharacter& member) const {
    return byMember_.count(member.InstanceId()) > 0;
}

CrowdOrder::Map::iterator CrowdOrder::Erase(Map::iterator it) {
    byMember_.erase(it->second.key);
    return byOffset_.erase(it);
}

SplineCharacter* CrowdOrder::Front() {
    for (auto it = byOffset_.begin(); it != byOffset_.end(); it = Erase(it))
        if (SplineCharacter* member = it->second.member.Get()) return member;
    return nullptr;
}

std::size_t CrowdOrder::CountPresent() {
    std::size_t present = 0;
    ForEach([&present](SplineCharacter&) { ++present; });
    return present;
}

std::vector<engine::Ref<SplineCharacter>> CrowdOrder::Snapshot() {
    std::vector<engine::Ref<SplineCharacter>> out;
    out.reserve(byOffset_.size());
    ForEach([&out](SplineCharacter& member) { out.emplace_back(&member); });
    return out;
}

std::vector<CrowdOrder::Held> CrowdOrder::Clear() {
    std::vector<Held> held;
    held.reserve(byOffset_.size());
    for (auto& [offset, entry] : byOffset_) held.push_back(Held{entry.member, entry.subscription});
    byOffset_.clear();
    byMember_.clear();
    return held;
}

}  // namespace gameplay
