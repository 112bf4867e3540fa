// Fuzz target: the hand-written JSON of analytics records. Keys, texts, numbers and nested
// object texts taken from the input are written the way a record writes its members; the
// result must always be one JSON object that a strict parser reads back to the same values
// (texts with ill-formed UTF-8 repaired, numbers exactly).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/json_text.h"

namespace {

// --- Adapter: the writer under test. ----------------------------------------------------

void AppendKey(std::string& out, std::string_view key) { analytics::json::AppendString(out, key); }
void AppendText(std::string& out, std::string_view text) {
    analytics::json::AppendString(out, text);
}
bool AppendDouble(std::string& out, double value) {
    return analytics::json::AppendNumber(out, value);
}
void AppendInteger(std::string& out, std::int64_t value) {
    analytics::json::AppendInteger(out, value);
}
void AppendNested(std::string& out, std::string_view objectText) {
    analytics::json::AppendVerbatim(out, objectText);
}
std::string Repaired(std::string_view text) { return analytics::json::RepairUtf8(text); }

// ------------------------------------------------------------------------------------------

// Reads the input as a sequence of members: a kind byte, then a length-prefixed key and value.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string_view Piece() {
        std::size_t n = std::min<std::size_t>(Byte(), size_ - pos_);
        std::string_view piece(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return piece;
    }
    template <class T>
    T Bits() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) b = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct Expected {
    std::string key;
    nlohmann::json value;  // null: the member was written as null (a number JSON cannot hold)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    std::string out = "{";
    std::vector<Expected> members;
    while (!in.Done() && members.size() < 64) {
        std::uint8_t kind = in.Byte() % 4;
        // Keys are made distinct by their place, so that each member can be found again.
        std::string key = "m" + std::to_string(members.size()) + "_" + std::string(in.Piece());
        if (!members.empty()) out += ',';
        AppendKey(out, key);
        out += ':';
        Expected e{Repaired(key), nullptr};
        switch (kind) {
            case 0: {
                std::string_view text = in.Piece();
                AppendText(out, text);
                e.value = Repaired(text);
                break;
            }
            case 1: {
                double d = in.Bits<double>();
                if (AppendDouble(out, d)) {
                    e.value = d;
                } else {
                    if (std::isfinite(d)) std::abort();  // every finite double is written
                    out += "null";
                }
                break;
            }
            case 2: {
                std::int64_t i = in.Bits<std::int64_t>();
                AppendInteger(out, i);
                e.value = i;
                break;
            }
            default: {
                // A nested object text is taken as it stands: only valid ones are given (the
                // library stops at a NUL byte, so a text holding one is not valid here).
                std::string_view text = in.Piece();
                nlohmann::json nested = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                                              /*allow_exceptions=*/false);
                if (nested.is_discarded() || !nested.is_object() ||
                    text.find('\0') != std::string_view::npos) {
                    text = "{}";
                    nested = nlohmann::json::object();
                }
                AppendNested(out, text);
                e.value = std::move(nested);
                break;
            }
        }
        members.push_back(std::move(e));
    }
    out += '}';

    // One line of strict JSON that reads back member for member.
    if (out.find('\n') != std::string::npos || out.find('\r') != std::string::npos) std::abort();
    nlohmann::json parsed = nlohmann::json::parse(out, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != members.size())
        std::abort();
    for (const Expected& e : members) {
        auto it = parsed.find(e.key);
        if (it == parsed.end() || *it != e.value) std::abort();
    }
    return 0;
}
