// The crowd's running order: an ordered multimap by forward offset; members keep their places.
#include "gameplay/crowd_order.h"

#include "gameplay/spline_character.h"

namespace gameplay {

bool CrowdOrder::Insert(SplineCharacter& member, engine::EventId subscription) {
    if (member.crowdPlace_.order) return false;  // listed here or in another crowd
    // A multimap puts an equal key after the equal keys already there: a stable order.
    auto it = byOffset_.emplace(member.spot.forwardOffset,
                                Entry{engine::Ref<SplineCharacter>(&member), subscription});
    member.crowdPlace_ = Place{this, it};
    return true;
}

std::optional<engine::EventId> CrowdOrder::Remove(SplineCharacter& member) {
    if (member.crowdPlace_.order != this) return std::nullopt;
    const engine::EventId subscription = member.crowdPlace_.entry->second.subscription;
    byOffset_.erase(member.crowdPlace_.entry);
    member.crowdPlace_ = Place{};
    return subscription;
}

bool CrowdOrder::Contains(const SplineCharacter& member) const {
    return member.crowdPlace_.order == this;
}

bool CrowdOrder::IsListed(const SplineCharacter& member) { return member.crowdPlace_.order; }

CrowdOrder::Map::iterator CrowdOrder::Erase(Map::iterator it) {
    // Only entries of destroyed members are erased here: nobody holds their place any more.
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

CrowdOrder::~CrowdOrder() {
    for (auto& [offset, entry] : byOffset_)
        if (SplineCharacter* member = entry.member.Get()) member->crowdPlace_ = Place{};
}

}  // namespace gameplay
