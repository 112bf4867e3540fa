// Fuzz target: opening the preference store on whatever file is found in the data folder.
// Opening never fails; a file that cannot be used is kept aside byte for byte; and a store that
// opened on the file keeps what it is given across a reopening (a file that reads but refuses
// writes must not pass for a working store).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetTerminalEnabled(false);
    folder = fs::temp_directory_path() /
             ("crowdrunner-fuzz-prefs-" + std::to_string(static_cast<long>(::getpid())));
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "preferences.sqlite";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    bool onFile = false;
    {
        std::unique_ptr<engine::PreferenceStore> store = engine::OpenPreferenceStore(file);
        if (!store) std::abort();
        store->GetInt("KivGame_Level");
        store->GetString("SelectedLanguageCode");
        store->SetInt("fuzz_probe", 12345);
        store->SetString("fuzz_text", "kept");
        if (store->GetInt("fuzz_probe") != 12345) std::abort();
        onFile = dynamic_cast<engine::SqlitePreferenceStore*>(store.get()) != nullptr;
    }

    // A file put aside is the one that was found.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("preferences.sqlite.corrupt-", 0) == 0 &&
            name.find('-', sizeof("preferences.sqlite.corrupt-") - 1) == std::string::npos &&
            entry.is_regular_file() && ReadAll(entry.path()) != bytes)
            std::abort();
    }

    if (onFile) {
        std::unique_ptr<engine::PreferenceStore> again = engine::OpenPreferenceStore(file);
        if (again->GetInt("fuzz_probe") != 12345 || again->GetString("fuzz_text") != "kept")
            std::abort();
    }
    return 0;
}
