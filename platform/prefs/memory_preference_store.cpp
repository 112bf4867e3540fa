// In-memory preference values.
#include "platform/prefs/memory_preference_store.h"

namespace engine {

// Keeps typed values by key, and separately a set of staged texts by numeric id, all in memory
// behind one mutex. The typed getters share this lookup, which returns a copy made under the lock
// and falls back to the default when the key is missing or holds another type: after SetInt on a
// key with 3, GetFloat on it with default 1.5 gives 1.5. The typed setters go through Set, and
// operations that change data call NoteWrite before taking the lock.
template <class T>
T MemoryPreferenceStore::Get(std::string_view key, T defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    // The default is copied into a string of its own even when the key is found.
    return Get<std::string>(key, std::string(defaultValue));
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Stores an owned copy, since the caller's view may not outlive the call.
    Set(key, std::string(value));
}

void MemoryPreferenceStore::Set(std::string_view key, PreferenceValue value) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // The lookup works on the view, so a key string is built only for a new entry. Overwriting
    // replaces the type along with the value.
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
    NoteWrite();
    std::lock_guard lock(mutex_);
    // Staged texts are left in place; only RemoveStagedTexts drops them.
    values_.clear();
}

std::optional<std::int64_t> MemoryPreferenceStore::StageText(std::string_view queue,
                                                             std::string_view text) {
    NoteWrite();
    std::lock_guard lock(mutex_);
    // Taken under the lock, so concurrent callers get different ids.
    const std::int64_t id = nextStagedId_++;
    staged_.emplace(id, std::make_pair(std::string(queue), std::string(text)));
    return id;
}

std::vector<StagedText> MemoryPreferenceStore::StagedTexts(std::string_view queue) const {
    std::lock_guard lock(mutex_);
    std::vector<StagedText> texts;
    for (const auto& [id, entry] : staged_)
        if (entry.first == queue) texts.push_back(StagedText{id, entry.second});
    return texts;
}

void MemoryPreferenceStore::RemoveStagedTexts(const std::vector<std::int64_t>& ids) {
    // An empty list returns before NoteWrite, so it does not count as a write.
    if (ids.empty()) return;
    NoteWrite();
    std::lock_guard lock(mutex_);
    // Erasing by key ignores ids that are unknown or repeated.
    for (std::int64_t id : ids) staged_.erase(id);
}

std::size_t MemoryPreferenceStore::Count() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

// Returns a copy taken under the lock, so the caller can walk it while other threads write.
std::map<std::string, PreferenceValue, std::less<>> MemoryPreferenceStore::Values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace engine
