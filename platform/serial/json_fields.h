// Reading and writing described fields as JSON, for the engine's loaders and copies. This
// header pulls in nlohmann-json, so only loader sources include it; component code sees
// nothing but FieldVisitor.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/serial/field_visitor.h"

namespace engine {

class GameObject;

// A problem at one place of a JSON document: the JSON-pointer-like path of the place
// ("/objects/2/components/0/restartMode", empty for the document as a whole) and what is
// wrong there.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, std::string problem);
    const std::string& Path() const { return path_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// "<file>: <path>: <problem>", or "<file>: <problem>" for the document as a whole.
std::string PlaceMessage(std::string_view file, const FieldError& error);

// A key as one token of a path ('~' and '/' escaped as in JSON pointers).
std::string PathToken(std::string_view key);

// A short text for a value in messages: strings and numbers as written, "an object", "an array".
std::string DescribeJsonValue(const nlohmann::json& value);

using DescribeFn = std::function<void(FieldVisitor&)>;

struct FieldReadOptions {
    // The object an id names, or nullptr when there is none (the reference then dangles).
    std::function<GameObject*(std::string_view id)> findObject;
    // Check each scene-wired event against its targets once read (files, not copies).
    bool checkWiredEvents = false;
    // A copy made in memory: an enumeration number that names none of its values is kept as
    // it is. Files may hold only the numbers of the values.
    bool inMemoryCopy = false;
};

// Reads the members of a JSON object into the fields that `describe` lists; members that are
// absent leave their field as it is. Keys in `callerKeys` belong to the caller; any other key
// that names no field is an error. `owner` names the described type in messages. Throws
// FieldError.
void ReadFields(const nlohmann::json& object, const std::string& path, const DescribeFn& describe,
                const FieldReadOptions& options, std::span<const std::string_view> callerKeys = {},
                std::string_view owner = {});

struct FieldWriteOptions {
    // The text a reference to this object is written as.
    std::function<std::string(const GameObject&)> nameObject;
};

// Writes the fields that `describe` lists into a JSON object, in the form ReadFields reads.
nlohmann::json WriteFields(const DescribeFn& describe, const FieldWriteOptions& options);

}  // namespace engine
