// The resource store: text assets by name, all text under a folder, cached data assets,
// unloading, and names that try to leave the root.
#include "platform/resources/resource_store.h"

#include <gtest/gtest.h>

#include "support/temp_assets.h"
#include "test_components.h"

using engine::AssetError;
using engine::ResourceStore;
using serial_test::Fixtures;
using serial_test::SoundSettings;

namespace {

// Turns a failed load into its message. Only AssetError is caught, so another exception type still
// fails the test, and "no error" stands for a call that went through.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ResourceStore, LoadsTextByNameWithoutExtension) {
    ResourceStore store(Fixtures() / "resources");
    // notes.txt and notes.xml share the name: .xml comes first.
    EXPECT_EQ(store.LoadText("notes"), "<notes>xml notes</notes>\n");
    EXPECT_EQ(store.LoadText("lang/en/a_intro"), "first file\n");
    // Empty and "." segments drop out of the name, so this finds the same file as the line before.
    EXPECT_EQ(store.LoadText("lang//en/./a_intro"), "first file\n");
    EXPECT_EQ(store.LoadText("lang/en/icon"), std::nullopt) << "not a text file";
    // A name without a file gives an empty result and does not throw. Exceptions are kept for
    // names that are not allowed.
    EXPECT_EQ(store.LoadText("missing"), std::nullopt);
    EXPECT_EQ(store.LoadText("lang"), std::nullopt) << "a folder is not a text asset";
}

TEST(ResourceStore, LoadsAllTextUnderAFolderSortedByPath) {
    ResourceStore store(Fixtures() / "resources");
    auto assets = store.LoadAllText("lang/en");
    // The search goes into subfolders, so sub/c_more.json counts as the third file.
    ASSERT_EQ(assets.size(), 3u);
    // The path is relative to the root and keeps its extension, while the name has neither folder
    // nor extension.
    EXPECT_EQ(assets[0].path, "lang/en/a_intro.txt");
    EXPECT_EQ(assets[0].name, "a_intro");
    EXPECT_EQ(assets[0].text, "first file\n");
    EXPECT_EQ(assets[1].path, "lang/en/b_menu.xml");
    EXPECT_EQ(assets[2].path, "lang/en/sub/c_more.json");
    EXPECT_EQ(assets[2].name, "c_more");
    EXPECT_EQ(store.LoadAllText("lang/fr").size(), 1u);
    EXPECT_TRUE(store.LoadAllText("lang/de").empty());
    // An empty folder name stands for the root here, although LoadText refuses an empty name. The
    // count covers the whole fixture folder, so adding a text file there changes it.
    EXPECT_EQ(store.LoadAllText("").size(), 8u);  // the whole root
}

TEST(ResourceStore, DataAssetsAreReadOnceAndSharedUntilUnloaded) {
    ResourceStore store(Fixtures() / "resources");
    engine::Ref<SoundSettings> sound = store.Load<SoundSettings>("Sound");
    ASSERT_TRUE(sound);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    EXPECT_TRUE(sound->muted);
    EXPECT_EQ(sound->title, "Main theme");
    EXPECT_EQ(sound->mode, serial_test::Mode::Hard);
    EXPECT_EQ(sound->tracks, (std::vector<std::string>{"intro", "loop"}));
    EXPECT_EQ(sound->Name(), "Sound");
    EXPECT_TRUE(store.IsLoaded("Sound"));

    // The change is made through the handle and not in the file. Reading 0.9 from the next load
    // proves that it returned the cached instance, as the file says 0.5.
    sound->volume = 0.9f;
    EXPECT_EQ(store.Load<SoundSettings>("Sound"), sound) << "one instance per name";
    EXPECT_FLOAT_EQ(store.Load<SoundSettings>("Sound")->volume, 0.9f);
    // Asking for a cached name as a different type gives an empty handle. It neither throws nor
    // replaces the loaded asset.
    EXPECT_FALSE(store.Load<serial_test::OtherAsset>("Sound")) << "loaded as another type";

    store.Unload("Sound");
    EXPECT_FALSE(sound) << "handles read as absent once unloaded";
    EXPECT_FALSE(store.IsLoaded("Sound"));
    // Loading after an unload reads the file again, so the volume is back at 0.5 and the edit to
    // 0.9 is gone.
    engine::Ref<SoundSettings> again = store.Load<SoundSettings>("Sound");
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->volume, 0.5f);
    store.Unload("NeverLoaded");  // ignored
}

TEST(ResourceStore, AMissingDataAssetIsEmptyAndAMalformedOneNamesFileAndPlace) {
    ResourceStore store(Fixtures() / "resources");
    // A missing file and a broken one differ: the first gives an empty handle, the second throws.
    // Neither leaves the name marked as loaded.
    EXPECT_FALSE(store.Load<SoundSettings>("Nothing"));
    EXPECT_FALSE(store.IsLoaded("Nothing"));
    EXPECT_EQ(ErrorOf([&] { store.Load<SoundSettings>("BadSound"); }),
              "resources/BadSound.json: /volume: expected a number, got \"loud\"");
    EXPECT_FALSE(store.IsLoaded("BadSound"));

    serial_test::TempAssets assets;
    ResourceStore temp(assets.Resources());
    assets.Write("resources/Extra.json", R"({"volume": 1, "colume": 2})");
    assets.Write("resources/Broken.json", R"({"volume": )");
    assets.Write("resources/List.json", R"([1, 2])");
    assets.Write("resources/Wrong.json", R"({"tracks": ["a", 3]})");
    assets.Write("resources/Mode.json", R"({"mode": 9})");
    // 1e400 is valid JSON, but it lies beyond the largest double, about 1.8e308, so it fails as a
    // number and not as syntax.
    assets.Write("resources/Huge.json", R"({"volume": 1e400})");
    // Opens 200 arrays inside one another where a list of strings belongs, and closes them all
    // again.
    assets.Write("resources/Deep.json",
                 R"({"tracks": )" + std::string(200, '[') + std::string(200, ']') + "}");
    // rfind with position 0 can match only at the start, so it returns 0 exactly when the message
    // begins with this text. Whatever follows is left unchecked.
    EXPECT_EQ(ErrorOf([&] { temp.Load<SoundSettings>("Extra"); })
                  .rfind("resources/Extra.json: /colume: unknown field \"colume\" (the asset "
                         "\"Extra\" has: volume, muted, title, mode, tracks)",
                         0),
              0u);
    EXPECT_EQ(ErrorOf([&] {
                  temp.Load<SoundSettings>("Broken");
              }).rfind("resources/Broken.json: parse error at line 1", 0),
              0u);
    EXPECT_EQ(ErrorOf([&] { temp.Load<SoundSettings>("List"); }),
              "resources/List.json: expected an object, got an array of 2 values");
    EXPECT_EQ(ErrorOf([&] { temp.Load<SoundSettings>("Wrong"); }),
              "resources/Wrong.json: /tracks/1: expected a string, got 3");
    // Unlike a copy in memory, a file may not bring in a number that the enum does not list.
    EXPECT_EQ(ErrorOf([&] {
                  temp.Load<SoundSettings>("Mode");
              }).rfind("resources/Mode.json: /mode: 9 is not one of the values", 0),
              0u);
    EXPECT_EQ(ErrorOf([&] { temp.Load<SoundSettings>("Huge"); }),
              "resources/Huge.json: /volume: number overflow parsing '1e400'");
    EXPECT_EQ(ErrorOf([&] {
                  temp.Load<SoundSettings>("Deep");
              }).rfind("resources/Deep.json: /tracks/0/0/0", 0),
              0u);
}

TEST(ResourceStore, NamesCannotLeaveTheRoot) {
    serial_test::TempAssets assets;
    // These files lie directly above the resource root, so "../secret" names something that
    // exists. The refusal must come from the name itself and not from a missing file. One file
    // suits Load, the other LoadText.
    assets.Write("secret.json", R"({"volume": 0.1})");
    assets.Write("secret.txt", "secret");
    ResourceStore store(assets.Resources());
    struct Case {
        const char* name;
        const char* problem;
    };
    // In "a/../../secret" the first ".." only undoes "a" and is still at the root, and the second
    // one steps above it. Looking at the first segment alone would miss that.
    const Case cases[] = {
        {"../secret", "leaves the asset folder"},
        {"a/../../secret", "leaves the asset folder"},
        {"..", "leaves the asset folder"},
        {"/etc/hostname", "is an absolute path"},
        {"", "cannot be empty"},
    };
    for (const Case& c : cases) {
        // Each name goes through both the text and the data path, as both must refuse it for the
        // same reason.
        EXPECT_NE(ErrorOf([&] { store.LoadText(c.name); }).find(c.problem), std::string::npos)
            << c.name;
        EXPECT_NE(ErrorOf([&] { store.Load<SoundSettings>(c.name); }).find(c.problem),
                  std::string::npos)
            << c.name;
    }
    EXPECT_NE(ErrorOf([&] { store.LoadAllText("../"); }).find("leaves the asset folder"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { store.LoadAllText("/"); }).find("absolute"), std::string::npos);
    // "." stays within the root but leaves no segment to look up, so it gets a message of its own.
    EXPECT_EQ(ErrorOf([&] { store.LoadText("."); }), "\".\" does not name an asset");
}
