// In-memory preference values.
#include "platform/prefs/memory_preference_store.h"

namespace engine {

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
    return Get<std::string>(key, std::string(defaultValue));
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void MemoryPreferenceStore::Set(std::string_view key, PreferenceValue value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

std::size_t MemoryPreferenceStore::Count() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

std::map<std::string, PreferenceValue, std::less<>> MemoryPreferenceStore::Values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace engine
