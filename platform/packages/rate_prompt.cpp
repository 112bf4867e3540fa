// The rate prompt's statistics, display conditions and answers.
#include "platform/packages/rate_prompt.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>

#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace engine {

namespace {

// Decides when the player may be asked for a rating and keeps the statistics behind that decision
// in the preference store. Construction records the launch, Initialize supplies the link,
// conditions and texts, Show succeeds once UnmetCondition returns an empty string, and Answer
// closes the prompt. Counts, times and the answer go through the store, while showing_ and
// launchTime_ live in the object. A change of app version clears the statistics, the answer
// included.
constexpr const char* kStatisticKeys[] = {
    RatePrompt::kSessionCountKey,    RatePrompt::kCustomEventCountKey,
    RatePrompt::kFirstLaunchTimeKey, RatePrompt::kCurrentLaunchTimeKey,
    RatePrompt::kLastShownTimeKey,   RatePrompt::kPostponedTimeKey,
    RatePrompt::kAnswerKey,
};

// Adds in a wider type, then clamps to 0..INT_MAX: 2147483647 plus 1 stays 2147483647, and 3 plus
// -5 gives 0.
int SaturatingAdd(int value, int count) {
    long long sum = static_cast<long long>(value) + count;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

// Writes every byte outside the kept set as a percent sign and two hex digits, so "a b&c" becomes
// "a%20b%26c" and cannot add a parameter to the link.
std::string PercentEncode(std::string_view text) {
    std::string out;
    // Unsigned, because std::isalnum must not be given a negative value.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

// Matches the exact names that Answer stores, so renaming one makes answers stored earlier read as
// no answer.
std::optional<RatePromptAnswer> ParseAnswer(std::string_view text) {
    for (RatePromptAnswer a :
         {RatePromptAnswer::Rate, RatePromptAnswer::Later, RatePromptAnswer::Reject})
        if (text == RatePromptAnswerName(a)) return a;
    return std::nullopt;
}

}  // namespace

const char* RatePromptAnswerName(RatePromptAnswer answer) {
    switch (answer) {
        case RatePromptAnswer::Rate: return "Rate";
        case RatePromptAnswer::Later: return "Later";
        case RatePromptAnswer::Reject: return "Reject";
    }
    return "Later";
}

std::int64_t RatePrompt::SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An empty clock falls back to SystemClock. Each construction counts as one session.
RatePrompt::RatePrompt(PreferenceStore& prefs, const Application& app, Clock clock)
    : prefs_(prefs), app_(app), clock_(clock ? std::move(clock) : Clock(SystemClock)) {
    RecordLaunch();
}

// The Google Play package wins when both are given; with neither the link is empty.
std::string RatePrompt::BuildStoreLink(std::string_view appStoreId,
                                       std::string_view googlePlayPackage) {
    if (!googlePlayPackage.empty())
        return "market://details?id=" + PercentEncode(googlePlayPackage);
    if (!appStoreId.empty())
        return "itms-apps://itunes.apple.com/app/id" + PercentEncode(appStoreId);
    return {};
}

void RatePrompt::RecordLaunch() {
    launchTime_ = clock_();
    if (!prefs_.HasKey(kVersionKey) || prefs_.GetString(kVersionKey) != app_.Version()) {
        // Deletes before anything of this launch is written, so the new session and times below
        // survive the reset.
        for (const char* key : kStatisticKeys) prefs_.DeleteKey(key);
        prefs_.SetString(kVersionKey, app_.Version());
    }
    prefs_.SetInt(kSessionCountKey, SaturatingAdd(prefs_.GetInt(kSessionCountKey), 1));
    // Written only when absent or unreadable, so later launches keep the first time; after a
    // version change the install delay starts again from this launch.
    if (!GetTime(kFirstLaunchTimeKey)) SetTime(kFirstLaunchTimeKey, launchTime_);
    SetTime(kCurrentLaunchTimeKey, launchTime_);
}

// A repeated call replaces the link, conditions, texts and settings but leaves the statistics and
// an open prompt alone.
void RatePrompt::Initialize(std::string storeLink, RatePromptConditions conditions,
                            RatePromptTexts texts, RatePromptSettings settings) {
    storeLink_ = std::move(storeLink);
    conditions_ = conditions;
    texts_ = std::move(texts);
    settings_ = settings;
    initialized_ = true;
}

// A negative count lowers the counter, though not below 0.
void RatePrompt::IncrementCustomCounter(int count) {
    prefs_.SetInt(kCustomEventCountKey, SaturatingAdd(prefs_.GetInt(kCustomEventCountKey), count));
}

// Returns the first reason found against showing the prompt, or an empty string when nothing
// stands in the way. Rate and Reject block until the statistics are cleared; Later only counts
// through the cooldown.
std::string RatePrompt::UnmetCondition() const {
    if (!initialized_) return "not initialised";
    if (showing_) return "already showing";
    std::optional<RatePromptAnswer> answer = LastAnswer();
    if (answer == RatePromptAnswer::Rate) return "the player has rated";
    if (answer == RatePromptAnswer::Reject) return "the player has declined";

    const std::int64_t now = clock_();
    if (int events = CustomEventCount(); events < conditions_.minCustomEvents)
        return fmt::format("custom events {} of {}", events, conditions_.minCustomEvents);
    if (int sessions = SessionCount(); sessions < conditions_.minSessions)
        return fmt::format("sessions {} of {}", sessions, conditions_.minSessions);
    // Reaching the limit is enough: with a first launch at 1000 and a delay of 600, the check
    // fails at 1599 and passes at 1600.
    if (std::int64_t since = now - FirstLaunchTime(); since < conditions_.delayAfterInstallSeconds)
        return fmt::format("{} s since install of {}", since, conditions_.delayAfterInstallSeconds);
    if (std::int64_t since = now - launchTime_; since < conditions_.delayAfterLaunchSeconds)
        return fmt::format("{} s since launch of {}", since, conditions_.delayAfterLaunchSeconds);
    // The cooldown runs from the later of the last showing and the last "Later".
    std::optional<std::int64_t> last = LastShownTime();
    // Shown at 1000 and postponed at 1040, a cooldown of 100 ends at 1140. Without a recorded
    // showing, the postponed time stands alone.
    if (std::optional<std::int64_t> postponed = GetTime(kPostponedTimeKey))
        last = std::max(last.value_or(*postponed), *postponed);
    if (last) {
        if (std::int64_t since = now - *last; since < conditions_.postponeCooldownSeconds)
            return fmt::format("{} s since last prompt of {}", since,
                               conditions_.postponeCooldownSeconds);
    }
    if (conditions_.requireInternet &&
        app_.InternetReachability() == NetworkReachability::NotReachable)
        return "no internet connection";
    return {};
}

bool RatePrompt::Show() {
    if (!UnmetCondition().empty()) return false;
    // Stored on showing, not on answering, so a prompt that is never answered starts the cooldown
    // too.
    SetTime(kLastShownTimeKey, clock_());
    showing_ = true;
    Log::Info("Rate prompt shown: " + texts_.title);
    return true;
}

void RatePrompt::Answer(RatePromptAnswer answer) {
    // Only an open prompt takes an answer, so a second call cannot overwrite the first.
    if (!showing_) return;
    showing_ = false;
    prefs_.SetString(kAnswerKey, RatePromptAnswerName(answer));
    if (answer == RatePromptAnswer::Later) SetTime(kPostponedTimeKey, clock_());
    Log::Info(fmt::format("Rate prompt answered: {}", RatePromptAnswerName(answer)));
    if (answer == RatePromptAnswer::Rate) {
        openedStoreLink_ = storeLink_;
        Log::Info("Rate prompt: opening the store page " + storeLink_);
    }
}

int RatePrompt::SessionCount() const { return prefs_.GetInt(kSessionCountKey); }

int RatePrompt::CustomEventCount() const { return prefs_.GetInt(kCustomEventCountKey); }

std::int64_t RatePrompt::FirstLaunchTime() const {
    // Without a readable stored time, this launch counts as the first.
    return GetTime(kFirstLaunchTimeKey).value_or(launchTime_);
}

std::optional<std::int64_t> RatePrompt::LastShownTime() const { return GetTime(kLastShownTimeKey); }

std::optional<RatePromptAnswer> RatePrompt::LastAnswer() const {
    return ParseAnswer(prefs_.GetString(kAnswerKey));
}

// The whole text must be one number in range: "12x", an empty string or an overflow gives nullopt,
// which callers treat as a time never recorded.
std::optional<std::int64_t> RatePrompt::GetTime(const char* key) const {
    std::string text = prefs_.GetString(key);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Decimal text keeps all 64 bits and is the form GetTime reads back.
void RatePrompt::SetTime(const char* key, std::int64_t seconds) {
    prefs_.SetString(key, std::to_string(seconds));
}

}  // namespace engine
