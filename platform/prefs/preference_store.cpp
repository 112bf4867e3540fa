// Transactions and commit observers of the preference stores.
#include "platform/prefs/preference_store.h"

#include <algorithm>

namespace engine {

void PreferenceStore::BeginTransaction() { ++depth_; }

void PreferenceStore::CommitTransaction() {
    if (depth_ == 0) return;
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // Still open: what the observers write now lands with the step.
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->BeforeCommit(*this);
    const bool committed = !pendingWrites_ || StoreTransaction();
    depth_ = 0;
    pendingWrites_ = false;
    for (std::size_t i = 0; i < observers_.size(); ++i)
        observers_[i]->AfterCommit(*this, committed);
}

void PreferenceStore::AddCommitObserver(CommitObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void PreferenceStore::RemoveCommitObserver(CommitObserver& observer) {
    std::erase(observers_, &observer);
}

}  // namespace engine
