// Building object trees from scene and template files in two passes: first every object and
// component (outside the world), then the component fields, so references can reach any
// object of the file.
#include "platform/serial/scene_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "platform/resources/asset_name.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/json_fields.h"
#include "platform/serial/json_file.h"
#include "platform/serial/load_context.h"

namespace engine {

using nlohmann::json;

namespace {

// BuildObject hands these two keys to ReadFields because its field callback does not visit them:
// AddComponents and the child loop take them from the JSON themselves.
constexpr std::array<std::string_view, 2> kObjectCallerKeys = {"components", "children"};
constexpr std::array<std::string_view, 1> kInstanceCallerKeys = {"template"};
// AddComponents reads these two keys in the first pass, while the component's other fields wait
// for ReadPendingFields, which names the two again so that both passes agree on who handles them.
constexpr std::array<std::string_view, 2> kComponentCallerKeys = {"type", "enabled"};

// Deepest tree of objects a build makes, children and template instances counted together
// (each file is also held to the JSON nesting limit, but a chain of templates is not).
constexpr int kMaxObjectDepth = 100;

// Declared ahead of its definition because TemplateContext calls it, while its body needs the
// complete TreeBuilder, which in turn creates a TemplateContext.
std::unique_ptr<GameObject> BuildTemplateWith(std::string_view name,
                                              const ComponentRegistry& registry,
                                              const std::filesystem::path& templatesDir);

// The templates an authoring step may build: those of the folder the file was loaded with.
class TemplateContext final : public LoadContext {
public:
    // Both arguments are kept as references, so a context must not outlive the builder that owns
    // the path. RunLoadedSteps keeps it on the stack for the length of its loop.
    TemplateContext(const ComponentRegistry& registry, const std::filesystem::path& templatesDir)
        : registry_(registry), templatesDir_(templatesDir) {}

    // The name is checked before it becomes part of a path, and the error_code overload turns a
    // file system error into false instead of an exception. The file is not parsed here, so true
    // does not promise that BuildTemplate will succeed.
    bool HasTemplate(std::string_view name) const override {
        if (AssetNameProblem(name)) return false;
        std::error_code ec;
        return std::filesystem::is_regular_file(templatesDir_ / (std::string(name) + ".json"), ec);
    }
    // A separate builder does the work, so the lists and counters of the load whose steps are
    // running stay untouched. The returned tree already has its fields read and its own steps run.
    std::unique_ptr<GameObject> BuildTemplate(std::string_view name) override {
        return BuildTemplateWith(name, registry_, templatesDir_);
    }

private:
    const ComponentRegistry& registry_;
    const std::filesystem::path& templatesDir_;
};

// Holds the state of one load. The first pass creates objects and components and queues each
// component's JSON in pending_; the second reads the fields and runs the authoring steps. Queue
// entries point into parsed documents, scopes and the object trees, so all of these must stay
// alive and in place until the second pass ends. The functions at the end of the file create a new
// builder for each load.
class TreeBuilder {
public:
    // displayBase_ is computed from the member templatesDir_, since the parameter has been moved
    // from by then. This relies on templatesDir_ being declared before displayBase_.
    TreeBuilder(const ComponentRegistry& registry, std::filesystem::path templatesDir)
        : registry_(registry),
          templatesDir_(std::move(templatesDir)),
          displayBase_(templatesDir_.parent_path()) {}

    std::vector<std::unique_ptr<GameObject>> BuildScene(const std::filesystem::path& file) {
        // The source exists with an empty document before the file is read, so that a failure to
        // read or parse it can already be reported through the scope. It is a local, yet it
        // outlives the second pass, whose queue entries point into its document.
        Source source{DisplayPath(file, displayBase_), {}};
        Scope& scope = NewScope(source, "");
        std::vector<std::unique_ptr<GameObject>> roots;
        try {
            source.doc = ReadJsonFile(file);
            const json& doc = source.doc;
            if (!doc.is_object())
                throw FieldError("", fmt::format("expected an object with \"objects\", got {}",
                                                 DescribeJsonValue(doc)));
            // Unknown keys are looked for before the missing key, so a file holding only "object"
            // is told about the unknown key "object" rather than about a missing "objects".
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects")
                    throw FieldError(
                        "/" + PathToken(it.key()),
                        fmt::format("unknown key \"{}\" (a scene file has: objects)", it.key()));
            auto objects = doc.find("objects");
            if (objects == doc.end()) throw FieldError("", "missing \"objects\"");
            if (!objects->is_array())
                throw FieldError("/objects", fmt::format("expected an array, got {}",
                                                         DescribeJsonValue(*objects)));
            for (std::size_t i = 0; i < objects->size(); ++i)
                roots.push_back(BuildEntry((*objects)[i], "/objects/" + std::to_string(i), scope));
        } catch (const FieldError& e) {
            // Places in the scene file itself get their file name here. A FieldError inside a
            // template instance has already been turned into a SceneLoadError by
            // BuildTemplateTree, with the template's file name.
            Fail(scope, e);
        }
        // Runs outside the try block because each queued component reports through its own scope,
        // which may belong to a template and not to the scene file.
        ReadPendingFields();
        return roots;
    }

    // There is no enclosing instance here, so problems with the name, the file or the size are
    // thrown as SceneLoadError directly and the context added to messages is empty.
    std::unique_ptr<GameObject> BuildTemplate(std::string_view name) {
        if (auto problem = AssetNameProblem(name))
            throw SceneLoadError(fmt::format("template \"{}\": {}", name, *problem));
        const Source& source = TemplateSource(name, nullptr, "");
        // Checked before the tree is built. On a new builder objects_ is 0, so only a template
        // that exceeds the limit by itself is refused here.
        if (auto problem = TooManyObjects(name))
            throw SceneLoadError(fmt::format("{}: {}", source.display, *problem));
        std::unique_ptr<GameObject> root = BuildTemplateTree(name, source, "");
        ReadPendingFields();
        return root;
    }

private:
    // Its implicit moves cannot throw (a string and a JSON value); the exception-escape check
    // takes one of the JSON value's members for a throwing one.
    // NOLINTNEXTLINE(bugprone-exception-escape)
    struct Source {
        std::string display;
        // Queue entries hold pointers to nodes of this document, so it must not be changed or
        // moved once building has started.
        json doc;
    };

    // The ids of one file or of one template instance.
    struct Scope {
        // Not owned: it points to the local of BuildScene or to an entry of templates_.
        const Source* source = nullptr;
        std::string context;  // where this template instance stands, for messages
        // Non-owning pointers used to resolve references in the second pass. The transparent
        // comparator lets a string_view be looked up without making a string.
        std::map<std::string, GameObject*, std::less<>> ids;
        // The JSON path of the object that took each id, for the duplicate message. The root of a
        // template has the empty path.
        std::map<std::string, std::string, std::less<>> idPlaces;
    };

    // Ties a component to the JSON entry it came from and to the ids it may refer to. Nothing here
    // is owned except the path. Instances of one template share the JSON node but differ in
    // component and scope.
    struct PendingFields {
        Component* component;
        const json* data;
        std::string path;
        const Scope* scope;
    };

    // Scopes are allocated one by one so that the returned reference and the pointers in the queue
    // survive growth of the vector when nested templates add more.
    Scope& NewScope(const Source& source, std::string context) {
        scopes_.push_back(std::make_unique<Scope>());
        scopes_.back()->source = &source;
        scopes_.back()->context = std::move(context);
        return *scopes_.back();
    }

    // Turns a place within one file into the final message: file and path first, then the chain of
    // enclosing template instances, which is empty for a scene file.
    [[noreturn]] static void Fail(const Scope& scope, const FieldError& e) {
        throw SceneLoadError(PlaceMessage(scope.source->display, e) + scope.context);
    }

    std::unique_ptr<GameObject> BuildEntry(const json& data, const std::string& path,
                                           Scope& scope) {
        // The test precedes the increment, so entries at depths 0 to 99 pass and the next one down
        // fails. A template instance takes two levels: its own entry, then the template's root,
        // which comes back here through BuildTemplateTree.
        if (objectDepth_ >= kMaxObjectDepth)
            throw FieldError(path, fmt::format("objects nested deeper than {} levels (children "
                                               "and template instances counted together)",
                                               kMaxObjectDepth));
        // The destructor lowers the depth on return and on a throw alike, so siblings start from
        // the same level.
        struct DepthStep {
            int& depth;
            explicit DepthStep(int& d) : depth(d) { ++depth; }
            ~DepthStep() { --depth; }
        } step(objectDepth_);
        if (!data.is_object())
            throw FieldError(path,
                             fmt::format("expected an object, got {}", DescribeJsonValue(data)));
        // The mere presence of the key decides, so a "template" value of the wrong type is
        // reported by BuildInstance and not treated as a plain object.
        if (data.contains("template")) return BuildInstance(data, path, scope);
        return BuildObject(data, path, scope);
    }

    // The values an entry can set on its object. The defaults serve plain objects: active, at the
    // origin, no rotation (glm takes w first) and unit scale. Instances start from PlacementOf
    // instead.
    struct Placement {
        std::string id;
        std::string name;
        std::string tag;
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    // Leaves out id and tag: the id goes to RegisterId, and BuildObject sets the tag separately,
    // so an instance keeps the tag its template gave it.
    static void ApplyPlacement(GameObject& object, const Placement& p) {
        object.SetName(p.name);
        object.SetActive(p.active);
        object.GetTransform().SetLocalPosition(p.position);
        object.GetTransform().SetLocalRotation(p.rotation);
        object.GetTransform().SetLocalScale(p.scale);
    }

    // Reads back what the template gave its root, as the starting values for an instance's
    // overrides. The id stays empty because the template's own id belongs to the inner scope.
    static Placement PlacementOf(const GameObject& object) {
        const Transform& t = object.GetTransform();
        return Placement{"",
                         object.Name(),
                         object.Tag(),
                         object.ActiveSelf(),
                         t.LocalPosition(),
                         t.LocalRotation(),
                         t.LocalScale()};
    }

    // Tests for the key rather than for an empty string: a missing id is allowed, while "id": ""
    // is an error. Both maps are filled together, so a duplicate can always name the first holder.
    void RegisterId(const json& data, const std::string& path, const std::string& id,
                    GameObject& object, Scope& scope) {
        if (!data.contains("id")) return;
        std::string idPath = path + "/id";
        if (id.empty()) throw FieldError(idPath, "an id cannot be empty");
        if (auto it = scope.idPlaces.find(id); it != scope.idPlaces.end())
            throw FieldError(idPath, fmt::format("duplicate id \"{}\" (first at {})", id,
                                                 it->second.empty() ? "the root" : it->second));
        scope.ids.emplace(id, &object);
        scope.idPlaces.emplace(id, path);
    }

    std::unique_ptr<GameObject> BuildObject(const json& data, const std::string& path,
                                            Scope& scope) {
        Placement p;
        // Kept apart from the value because p.name is empty both for a missing key and for an
        // empty string, and only the missing key is refused below.
        bool hasName = data.contains("name");
        ReadFields(
            data, path,
            [&p](FieldVisitor& f) {
                f("id", p.id);
                f("name", p.name);
                f("tag", p.tag);
                f("active", p.active);
                f("position", p.position);
                f("rotation", p.rotation);
                f("scale", p.scale);
            },
            {}, kObjectCallerKeys, "a scene object");
        if (!hasName) throw FieldError(path, "missing \"name\"");

        // Each object counts before its memory is taken; a template instance has counted its
        // whole tree already, so this only stops a file that is long on its own.
        if (objects_ >= kMaxObjectsPerLoad)
            throw FieldError(path,
                             fmt::format("more than {} objects in one load", kMaxObjectsPerLoad));
        ++objects_;
        auto object = std::make_unique<GameObject>(p.name);
        // Set only when the file gives a tag; otherwise the empty default in the placement would
        // replace the tag a new object starts with.
        if (data.contains("tag")) object->SetTag(p.tag);
        ApplyPlacement(*object, p);
        // Registered before the children are built, so when a parent and a descendant share an id,
        // the descendant is the one reported as the duplicate.
        RegisterId(data, path, p.id, *object, scope);

        if (auto components = data.find("components"); components != data.end())
            AddComponents(*object, *components, path + "/components", scope);

        if (auto children = data.find("children"); children != data.end()) {
            std::string childrenPath = path + "/children";
            if (!children->is_array())
                throw FieldError(childrenPath, fmt::format("expected an array, got {}",
                                                           DescribeJsonValue(*children)));
            // Each child is complete with its own subtree before it is adopted. If one fails, the
            // unique_ptrs release what was built as the exception passes.
            for (std::size_t i = 0; i < children->size(); ++i)
                object->AdoptChild(
                    BuildEntry((*children)[i], childrenPath + "/" + std::to_string(i), scope));
        }
        return object;
    }

    // Creates the components and queues their entries without reading the fields, because a
    // reference may name an object that comes later in the file.
    void AddComponents(GameObject& object, const json& list, const std::string& path,
                       const Scope& scope) {
        if (!list.is_array())
            throw FieldError(path,
                             fmt::format("expected an array, got {}", DescribeJsonValue(list)));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            std::string entryPath = path + "/" + std::to_string(i);
            if (!entry.is_object())
                throw FieldError(
                    entryPath, fmt::format("expected an object, got {}", DescribeJsonValue(entry)));
            auto type = entry.find("type");
            if (type == entry.end()) throw FieldError(entryPath, "missing \"type\"");
            if (!type->is_string())
                throw FieldError(entryPath + "/type", fmt::format("expected a string, got {}",
                                                                  DescribeJsonValue(*type)));
            const std::string& typeName = type->get_ref<const std::string&>();
            // Checked before AddTo so that an unknown type is reported at its "type" key.
            if (!registry_.Contains(typeName))
                throw FieldError(entryPath + "/type",
                                 fmt::format("unknown component type \"{}\"", typeName));
            bool enabled = true;
            if (auto e = entry.find("enabled"); e != entry.end()) {
                if (!e->is_boolean())
                    throw FieldError(
                        entryPath + "/enabled",
                        fmt::format("expected true or false, got {}", DescribeJsonValue(*e)));
                enabled = e->get<bool>();
            }
            Component& component = registry_.AddTo(object, typeName);
            component.SetEnabled(enabled);
            // The queue keeps the address of the entry inside the document, not a copy of it.
            // Queue order is creation order, which later settles ties between equal execution
            // orders.
            pending_.push_back(PendingFields{&component, &entry, entryPath, &scope});
        }
    }

    // Builds the template's whole tree in a scope of its own, then applies the entry's overrides
    // to the root and registers the entry's id in the scope of the enclosing file.
    std::unique_ptr<GameObject> BuildInstance(const json& data, const std::string& path,
                                              Scope& scope) {
        const json& nameValue = data["template"];
        std::string namePath = path + "/template";
        if (!nameValue.is_string())
            throw FieldError(namePath, fmt::format("expected the name of a template, got {}",
                                                   DescribeJsonValue(nameValue)));
        const std::string& name = nameValue.get_ref<const std::string&>();
        if (auto problem = AssetNameProblem(name)) throw FieldError(namePath, *problem);
        // The stack holds the templates being built around this entry, so A holding B holding A is
        // refused at the inner A. Two instances of one template side by side are fine, since the
        // name is popped in between.
        for (const std::string& open : templateStack_)
            if (open == name)
                throw FieldError(
                    namePath,
                    fmt::format("the template \"{}\" contains an instance of itself", name));

        // Templates that hold several instances of the next multiply: the tree's size is known
        // from the files before anything of it is built.
        if (auto problem = TooManyObjects(name)) throw FieldError(namePath, *problem);

        // Contexts nest. If /objects/2 of scenes/S.json is an instance of A, and /children/0 of A
        // is an instance of B, an error in B ends with: (in the instance of template "B" at
        // templates/A.json: /children/0 (in the instance of template "A" at scenes/S.json:
        // /objects/2)).
        std::string context = fmt::format(" (in the instance of template \"{}\" at {}: {}{})", name,
                                          scope.source->display, path, scope.context);
        // Passing the path makes a missing file an error at this "template" key in the enclosing
        // file. A file that exists but does not parse is reported under its own name, followed by
        // the context.
        const Source& source = TemplateSource(name, &namePath, context);
        std::unique_ptr<GameObject> root = BuildTemplateTree(name, source, std::move(context));

        // Overrides replace values and do not combine with them: a template root at (1, 2, 3)
        // moves to (5, 0, 0) if the entry says so, and stays put if the entry gives only a scale.
        Placement p = PlacementOf(*root);
        ReadFields(
            data, path,
            [&p](FieldVisitor& f) {
                f("id", p.id);
                f("name", p.name);
                f("active", p.active);
                f("position", p.position);
                f("rotation", p.rotation);
                f("scale", p.scale);
            },
            {}, kInstanceCallerKeys, "a template instance");
        ApplyPlacement(*root, p);
        RegisterId(data, path, p.id, *root, scope);
        return root;
    }

    // The whole document is one entry, so building starts at the empty path and places in messages
    // are relative to the template file. The root may itself be an instance of another template.
    std::unique_ptr<GameObject> BuildTemplateTree(std::string_view name, const Source& source,
                                                  std::string context) {
        Scope& inner = NewScope(source, std::move(context));
        templateStack_.emplace_back(name);
        std::unique_ptr<GameObject> root;
        try {
            root = BuildEntry(source.doc, "", inner);
        } catch (const FieldError& e) {
            Fail(inner, e);
        }
        // Reached only on success. A throw ends the load and the builder with it, so the stack is
        // not unwound in that case.
        templateStack_.pop_back();
        return root;
    }

    // The parsed template file, read once per build. `instancePath` is the place of the
    // instance that asks for it (none for a template built on its own).
    const Source& TemplateSource(std::string_view name, const std::string* instancePath,
                                 const std::string& context) {
        if (auto it = templates_.find(name); it != templates_.end()) return *it->second;
        std::filesystem::path file = templatesDir_ / (std::string(name) + ".json");
        // Enters the cache only after it has parsed. A failure that ObjectsOfTemplate swallowed
        // therefore happens again during the build, where it is reported with its context.
        auto source = std::make_unique<Source>();
        source->display = DisplayPath(file, displayBase_);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            std::string problem =
                fmt::format("no template named \"{}\" ({} does not exist)", name, source->display);
            if (instancePath) throw FieldError(*instancePath, problem);
            throw SceneLoadError(problem);
        }
        try {
            source->doc = ReadJsonFile(file);
        } catch (const FieldError& e) {
            throw SceneLoadError(PlaceMessage(source->display, e) + context);
        }
        // Stays valid after the move into the map, because only the pointer moves and the Source
        // itself keeps its address.
        const Source& ref = *source;
        templates_.emplace(std::string(name), std::move(source));
        return ref;
    }

    // Why one more instance of the template `name` would pass the bound of the load, if it
    // would.
    std::optional<std::string> TooManyObjects(std::string_view name) {
        // With 199,999 objects made, a template of one object still fits and one of two does not.
        // The size is capped, so the sum cannot overflow.
        const std::uint64_t size = ObjectsOfTemplate(name);
        if (objects_ + size <= kMaxObjectsPerLoad) return std::nullopt;
        // A size above the limit is only the cap and not the true count, so this message gives no
        // exact figure.
        if (size > kMaxObjectsPerLoad)
            return fmt::format(
                "the template \"{}\" makes more than {} objects, the most that one load may make",
                name, kMaxObjectsPerLoad);
        return fmt::format(
            "the template \"{}\" makes {} objects; with the {} made before it, that is more than "
            "the {} that one load may make",
            name, size, objects_, kMaxObjectsPerLoad);
    }

    // The objects one instance of the template `name` makes, counted on the files with every
    // template counted once; above kMaxObjectsPerLoad it reads as kMaxObjectsPerLoad + 1. Files
    // that cannot be read, cycles and chains past the depth limit count what they can: the
    // build that follows reports them at their place (and the count of each object made still
    // holds the bound).
    std::uint64_t ObjectsOfTemplate(std::string_view name) {
        if (auto it = objectCounts_.find(name); it != objectCounts_.end()) return it->second;
        // A chain of templates this long is past the depth limit already.
        if (counting_.size() > static_cast<std::size_t>(kMaxObjectDepth) || AssetNameProblem(name))
            return 0;
        // A failed insertion means the name is already being counted further up, which is a cycle;
        // returning 0 ends the recursion.
        if (!counting_.emplace(name).second) return 0;
        std::uint64_t count = 0;
        try {
            count = ObjectsOfEntry(TemplateSource(name, nullptr, "").doc);
        } catch (const SceneLoadError&) {
            count = 0;
        }
        // Removed once counted, so that only the chain of templates still open is in the set. The
        // iterator form is used because find accepts a string_view here.
        counting_.erase(counting_.find(name));
        // Remembering the count keeps the work small when templates fan out: with 30 templates
        // that each hold two of the next, each file is counted once instead of once per instance.
        objectCounts_.emplace(std::string(name), count);
        return count;
    }

    // An instance adds its template's tree and nothing for the entry itself, matching BuildObject,
    // which alone raises objects_. An object with one plain child and one instance of a
    // five-object template counts 1 + 1 + 5 = 7. Malformed entries count 0 and are left for the
    // build to report.
    std::uint64_t ObjectsOfEntry(const json& entry) {
        if (!entry.is_object()) return 0;
        if (auto name = entry.find("template"); name != entry.end())
            return name->is_string() ? ObjectsOfTemplate(name->get_ref<const std::string&>()) : 0;
        std::uint64_t count = 1;
        if (auto children = entry.find("children"); children != entry.end() && children->is_array())
            for (const json& child : *children)
                count =
                    std::min(count + ObjectsOfEntry(child), std::uint64_t{kMaxObjectsPerLoad} + 1);
        return count;
    }

    // Starts the second pass, when every object has been made and every id registered. The queue
    // moves into a local that stays unchanged until the authoring steps are done, since these keep
    // pointers to its elements.
    void ReadPendingFields() {
        std::vector<PendingFields> read = std::move(pending_);
        pending_.clear();
        for (const PendingFields& p : read) {
            const Scope& scope = *p.scope;
            FieldReadOptions options;
            options.checkWiredEvents = true;
            // Looks only in the scope the component was created in. The same id in two instances
            // of a template thus leads each to its own object, and a template cannot reach ids of
            // the scene around it. An unknown id gives null.
            options.findObject = [&scope](std::string_view id) -> GameObject* {
                auto it = scope.ids.find(id);
                return it == scope.ids.end() ? nullptr : it->second;
            };
            Component& component = *p.component;
            try {
                ReadFields(
                    *p.data, p.path, [&component](FieldVisitor& f) { component.Describe(f); },
                    options, kComponentCallerKeys, component.TypeName());
            } catch (const FieldError& e) {
                Fail(scope, e);
            }
        }
        // Called after the loop, so a step can rely on the fields of the other components too, not
        // just on its own.
        RunLoadedSteps(read);
    }

    // The authoring steps of the components just read, in the order of their creation steps.
    void RunLoadedSteps(const std::vector<PendingFields>& read) {
        struct Loaded {
            Ref<Component> component;  // an earlier step may drop a part of the tree
            // Points into the vector passed in, which must not change while the steps run.
            const PendingFields* place;
        };
        std::vector<Loaded> order;
        order.reserve(read.size());
        for (const PendingFields& p : read)
            order.push_back(Loaded{Ref<Component>(p.component), &p});
        // The stable sort keeps creation order among equals: execution orders 0, -10, 0 for
        // components a, b, c give b, a, c. No step has run yet, so the references can be followed
        // without a check.
        std::stable_sort(order.begin(), order.end(), [](const Loaded& a, const Loaded& b) {
            return a.component->ExecutionOrder() < b.component->ExecutionOrder();
        });
        TemplateContext context(registry_, templatesDir_);
        for (const Loaded& entry : order) {
            // Looked up again just before each step, because a step that ran earlier may have
            // destroyed this component; such an entry is skipped.
            Component* component = entry.component.Get();
            if (!component) continue;
            const PendingFields& p = *entry.place;
            try {
                component->OnLoaded(context);
            } catch (const SceneDataError& e) {
                // The field extends the component's path: "_animalTemplates/1" on
                // /objects/2/components/0 gives /objects/2/components/0/_animalTemplates/1.
                std::string path = e.Field().empty() ? p.path : p.path + "/" + e.Field();
                Fail(*p.scope,
                     FieldError(path, fmt::format("{}: {}", component->TypeName(), e.what())));
            } catch (const std::exception& e) {
                Fail(*p.scope,
                     FieldError(p.path, fmt::format("{}: {}", component->TypeName(), e.what())));
            }
        }
    }

    const ComponentRegistry& registry_;
    std::filesystem::path templatesDir_;
    std::filesystem::path displayBase_;
    // Owns the parsed template files for the whole load. Scopes and queue entries point into them,
    // so nothing is removed.
    std::map<std::string, std::unique_ptr<Source>, std::less<>> templates_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
    // Names of the templates being built, outermost first. Counting has its own set, counting_,
    // because it walks the files ahead of the build.
    std::vector<std::string> templateStack_;
    // Carries on across template boundaries, unlike the nesting limit of the JSON parser, which
    // starts anew with each file.
    int objectDepth_ = 0;
    // Objects made by this load so far.
    std::uint64_t objects_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> objectCounts_;
    std::set<std::string, std::less<>> counting_;
};

// Shared by LoadTemplateFile and the authoring context, so a template is built the same way from
// either.
std::unique_ptr<GameObject> BuildTemplateWith(std::string_view name,
                                              const ComponentRegistry& registry,
                                              const std::filesystem::path& templatesDir) {
    TreeBuilder builder(registry, templatesDir);
    return builder.BuildTemplate(name);
}

}  // namespace

// The builder is a local, so the parsed documents, scopes and queue are released on return and
// only the object trees leave.
std::vector<std::unique_ptr<GameObject>> LoadSceneFile(const std::filesystem::path& file,
                                                       const ComponentRegistry& registry,
                                                       const std::filesystem::path& templatesDir) {
    TreeBuilder builder(registry, templatesDir);
    return builder.BuildScene(file);
}

std::unique_ptr<GameObject> LoadTemplateFile(std::string_view name,
                                             const ComponentRegistry& registry,
                                             const std::filesystem::path& templatesDir) {
    return BuildTemplateWith(name, registry, templatesDir);
}

// Nothing is read here. The file is opened and parsed on each call of the returned function, so a
// missing or broken file shows up only then.
SceneManager::Builder MakeSceneFileBuilder(std::filesystem::path file,
                                           const ComponentRegistry& registry,
                                           std::filesystem::path templatesDir) {
    // The lambda captures a pointer so that the registry is not copied, while both paths are moved
    // in and owned by the lambda.
    const ComponentRegistry* reg = &registry;
    return [file = std::move(file), reg, templatesDir = std::move(templatesDir)] {
        return LoadSceneFile(file, *reg, templatesDir);
    };
}

}  // namespace engine
