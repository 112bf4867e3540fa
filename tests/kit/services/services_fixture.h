// Shared pieces of the localisation and haptics tests: a runtime on a throw-away assets folder
// whose preferences persist in its data folder (so a test can play a relaunch), a fresh
// Localization for every test, and helpers to write language files and add objects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/app/system_language.h"
#include "platform/log/log.h"
#include "platform/packages/haptics.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "support/temp_assets.h"
#include "support/test_support.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() { Launch(); }
    ~ServicesTest() override { runtime.reset(); }

    // Ends the running runtime (if any) and starts a new one on the same folders, with the
    // device in `language`: the next launch of the game.
    engine::Runtime& Launch(engine::SystemLanguage language = engine::SystemLanguage::English) {
        runtime.reset();
        engine::RuntimeOptions options;
        options.assetsDir = assets.Resources();
        options.dataDir = assets.Root() / "data";
        runtime = std::make_unique<engine::Runtime>(options);
        testing_support::InstallPackages(*runtime);
        runtime->App().SetSystemLanguage(language);
        return *runtime;
    }

    engine::Runtime& rt() { return *runtime; }
    engine::Haptics& haptics() { return testing_support::Package<engine::Haptics>(*runtime); }

    // Writes a language file under the resource folder, e.g. File("en/menu.xml", ...).
    void File(const std::string& path, const std::string& text) const {
        assets.Write("resources/" + path, text);
    }
    // A file of String entries {id, text}.
    void Strings(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& entries) const {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Strings>\n";
        for (const auto& [id, text] : entries)
            xml += "  <String id=\"" + id + "\">" + text + "</String>\n";
        File(path, xml + "</Strings>\n");
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime->Step(1.0 / 60);
    }

    // Adopts a new root object into the live world after `build` added its components.
    engine::GameObject& Add(const std::string& name,
                            const std::function<void(engine::GameObject&)>& build) {
        auto object = std::make_unique<engine::GameObject>(name);
        build(*object);
        return runtime->GetWorld().Adopt(std::move(object));
    }

    // Adds a scene to the build list; `build` fills its roots.
    using Roots = std::vector<std::unique_ptr<engine::GameObject>>;
    void Scene(const std::string& name, std::function<void(Roots&)> build) {
        runtime->Scenes().AddToBuild(name, [build] {
            Roots roots;
            build(roots);
            return roots;
        });
    }
    static engine::GameObject& Root(Roots& roots, std::string name) {
        roots.push_back(std::make_unique<engine::GameObject>(std::move(name)));
        return *roots.back();
    }

    // The error lines written since `capture` began.
    static std::vector<std::string> Errors(const engine::LogCapture& capture) {
        return capture.Messages(engine::LogLevel::Error);
    }

    serial_test::TempAssets assets;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace services_test
