// The file helpers: listing order and creation times, append/read/delete, atomic replacement,
// and errors that name the path.
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace files = engine::files;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh folder of its own under /tmp, so listings contain only what that test has
// made.
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/crowdrunner-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed clean-up without throwing out of the
        // tear-down.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::vector<std::string> Names(const std::vector<files::FileEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.name);
        return names;
    }

    // Creates a file whose creation time is later than every file made before it, by waiting
    // for the file system's clock to move on.
    void CreateLaterThanOthers(const std::string& name) {
        // Starting from the earliest possible time lets the first file in an empty folder pass on
        // the first try.
        auto latest = std::chrono::system_clock::time_point::min();
        for (const auto& e : files::ListFiles(dir)) latest = std::max(latest, e.created);
        // The limit is measured on the steady clock, so a change of the system time can neither
        // cut the wait short nor stretch it.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            // Appending an empty text is enough to create the file.
            files::AppendText(dir / name, "");
            for (const auto& e : files::ListFiles(dir))
                if (e.name == name && e.created > latest) return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the clock did not move";
            // The file has to be deleted and made again, because a birth time is set once at
            // creation and would never move past the latest one by waiting alone.
            files::DeleteFile(dir / name);
            std::this_thread::sleep_for(2ms);
        }
    }

    fs::path dir;
};

}  // namespace

TEST_F(FilesTest, ListingIsOldestFirstWhateverTheNamesAndLeavesOutFolders) {
    // The names are chosen to sort the opposite way from their creation, so an order by name would
    // give a.txt first and fail.
    CreateLaterThanOthers("events_300.jsonl");
    CreateLaterThanOthers("events_100.jsonl");
    CreateLaterThanOthers("a.txt");
    files::CreateDirectories(dir / "sub");
    // A file inside the subfolder shows that the listing does not go down into folders either.
    files::AppendText(dir / "sub" / "nested.jsonl", "x\n");

    const auto listed = files::ListFiles(dir);
    EXPECT_EQ(Names(listed),
              (std::vector<std::string>{"events_300.jsonl", "events_100.jsonl", "a.txt"}));
    for (const auto& e : listed) {
        EXPECT_EQ(e.path, dir / e.name);
        // A default time point is what an entry would hold if its creation time had never been
        // filled in.
        EXPECT_NE(e.created, std::chrono::system_clock::time_point{});
    }
}

TEST_F(FilesTest, AppendingLaterKeepsAFileInItsCreationPlaceWhereBirthTimesAreKept) {
    CreateLaterThanOthers("first");
    CreateLaterThanOthers("second");
    const auto before = files::ListFiles(dir);
    ASSERT_EQ(before.size(), 2u);
    // Without birth times the creation time has to come from something else, which an append may
    // change, so the promise tested here does not apply.
    if (!before[0].createdIsBirthTime) GTEST_SKIP() << "this file system keeps no birth times";

    // The pause puts the append clearly after the creation of "second". A listing ordered by
    // modification time would then place "first" last.
    std::this_thread::sleep_for(20ms);
    files::AppendText(dir / "first", "more\n");
    const auto after = files::ListFiles(dir);
    EXPECT_EQ(Names(after), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(after[0].created, before[0].created);
}

TEST(FilesOrder, EqualCreationTimesAreOrderedByName) {
    const auto t0 = std::chrono::system_clock::time_point(std::chrono::seconds(1715936621));
    // In time order "d" is a second early, "c" and "a" share t0, and "b" is a second late. "c" is
    // given before "a", so a sort that merely kept equal entries in their given order would fail.
    std::vector<files::FileEntry> entries = {{"b", "/x/b", t0 + 1s, true},
                                             {"c", "/x/c", t0, true},
                                             {"a", "/x/a", t0, true},
                                             {"d", "/x/d", t0 - 1s, true}};
    files::SortOldestFirst(entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "a", "c", "b"}));
}

TEST_F(FilesTest, AppendCreatesThenAddsAndReadGivesEveryByte) {
    const fs::path file = dir / "events_1.jsonl";
    EXPECT_FALSE(files::FileExists(file));
    files::AppendText(file, "{\"a\":1}\n");
    // The durable mode must add the same bytes as the default one; the two-byte UTF-8 character
    // checks that nothing is converted.
    files::AppendText(file, std::string("{\"b\":\"\xC3\xA9\"}\n"), files::Sync::Durable);
    // The explicit length of 8 keeps the zero byte and the four letters after it; without it the
    // string would end after "nul".
    files::AppendText(file, std::string("nul\0byte", 8));
    EXPECT_TRUE(files::FileExists(file));
    EXPECT_EQ(files::ReadAllText(file),
              "{\"a\":1}\n{\"b\":\"\xC3\xA9\"}\n" + std::string("nul\0byte", 8));
}

TEST_F(FilesTest, DeletingAMissingFileIsNoError) {
    const fs::path file = dir / "gone";
    files::AppendText(file, "x");
    // The result tells whether a file was really removed: true here, false on the second call.
    EXPECT_TRUE(files::DeleteFile(file));
    EXPECT_FALSE(files::FileExists(file));
    EXPECT_FALSE(files::DeleteFile(file));
    // A missing parent folder is treated like a missing file, not as a failure.
    EXPECT_FALSE(files::DeleteFile(dir / "never" / "there"));
}

TEST_F(FilesTest, FoldersAreCreatedWithTheirParentsAndAgainWithoutError) {
    const fs::path deep = dir / "KivAnalytics" / "a" / "b";
    EXPECT_FALSE(files::DirectoryExists(deep));
    files::CreateDirectories(deep);
    EXPECT_TRUE(files::DirectoryExists(deep));
    EXPECT_NO_THROW(files::CreateDirectories(deep));
    // An empty folder gives an empty list, whereas listing a missing one throws.
    EXPECT_TRUE(files::ListFiles(deep).empty());
}

TEST_F(FilesTest, FailuresThrowAFileErrorThatNamesThePath) {
    files::AppendText(dir / "plain", "x");
    struct Case {
        const char* what;
        std::function<void()> call;
        // The error must carry the path the caller asked for: when the folder "no" is missing,
        // that is still "no/f".
        fs::path path;
    };
    const std::vector<Case> cases = {
        {"read a missing file", [&] { files::ReadAllText(dir / "missing"); }, dir / "missing"},
        {"list a missing folder", [&] { files::ListFiles(dir / "nofolder"); }, dir / "nofolder"},
        {"list a file as a folder", [&] { files::ListFiles(dir / "plain"); }, dir / "plain"},
        {"append in a missing folder", [&] { files::AppendText(dir / "no" / "f", "x"); },
         dir / "no" / "f"},
        {"folder where a file is", [&] { files::CreateDirectories(dir / "plain"); }, dir / "plain"},
        {"delete a folder",
         [&] {
             // The folder is made when the row is run, not when the table is built.
             files::CreateDirectories(dir / "d");
             files::DeleteFile(dir / "d");
         },
         dir / "d"},
        {"replace in a missing folder", [&] { files::WriteFileAtomically(dir / "no" / "f", "x"); },
         dir / "no" / "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reaching this line means that the call returned normally. The failure is recorded
            // without leaving the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "no error";
        } catch (const engine::FileError& e) {
            EXPECT_EQ(e.Path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(FilesTest, AtomicWritesReplaceTheWholeContentAndLeaveNoTemporaryFile) {
    const fs::path file = dir / "state.json";
    files::WriteFileAtomically(file, "first version, rather long");
    EXPECT_EQ(files::ReadAllText(file), "first version, rather long");
    // The new text is much shorter than the old one, so any bytes left over from the first version
    // would show up in the read. The empty text after it is the extreme case.
    files::WriteFileAtomically(file, "v2");
    EXPECT_EQ(files::ReadAllText(file), "v2");
    files::WriteFileAtomically(file, "");
    EXPECT_EQ(files::ReadAllText(file), "");
    std::vector<std::string> names;
    // The folder is walked directly instead of through ListFiles, so a leftover of any kind would
    // appear among the names.
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"state.json"}));
}
