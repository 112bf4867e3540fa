// A preference store that keeps its values in memory only: for tests, and the fallback when no
// file can be written, so that play goes on with values that last until the process ends.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace engine {

// A stored value: the three types a preference can hold.
using PreferenceValue = std::variant<int, float, std::string>;

class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Staged texts live as long as the store, like the values.
    std::optional<std::int64_t> StageText(std::string_view queue, std::string_view text) override;
    std::vector<StagedText> StagedTexts(std::string_view queue) const override;
    void RemoveStagedTexts(const std::vector<std::int64_t>& ids) override;

    // Stores a value of any of the three types (used to carry over values read elsewhere).
    void Set(std::string_view key, PreferenceValue value);
    std::size_t Count() const;
    // A copy of every stored value, by key.
    std::map<std::string, PreferenceValue, std::less<>> Values() const;

private:
    template <class T>
    T Get(std::string_view key, T defaultValue) const;

    mutable std::mutex mutex_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
    // By id, so in staging order: queue and text.
    std::map<std::int64_t, std::pair<std::string, std::string>> staged_;
    std::int64_t nextStagedId_ = 1;
};

}  // namespace engine
