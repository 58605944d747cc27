/*
 * Checks that stored settings survive a reload from disk and that bad files, read-only folders and
 * a folder in the file's place end in a log line and usable defaults. Each test works in its own
 * temporary folder and passes a Log to the store, so the checks cover both the returned values and
 * what was reported. Persistence is checked by building a second store on the same path, which can
 * know only what reached the disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

// Gives an empty string when the file cannot be opened, so a search in the result then simply
// fails.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Settings, ValuesPersistAndTheFileIsAlwaysWhole) {
  const auto folder = tempFolder("settings");
  Log log;
  {
    SettingsStore store(folder / "settings.json", log);
    EXPECT_EQ(store.getInt("MF", 5), 5);
    EXPECT_TRUE(store.setInt("MF", 2));
    EXPECT_TRUE(store.setInt("language", 3));
    // No temporary file is left next to the real one.
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json.new"));
  }
  // A crash after writing the temporary file and before the rename leaves a stale
  // ".new" beside an intact file: the intact file wins.
  std::ofstream(folder / "settings.json.new") << "{\"MF\": 1, \"lang";
  SettingsStore again(folder / "settings.json", log);
  EXPECT_EQ(again.getInt("MF"), 2);
  EXPECT_EQ(again.getInt("language"), 3);
  EXPECT_TRUE(again.deleteKey("language"));
  // A fresh store is asked, not the one that deleted the key, so the deletion must have reached
  // the file.
  EXPECT_FALSE(SettingsStore(folder / "settings.json", log).hasKey("language"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_NE(read(folder / "settings.json").find("\"MF\": 2"), std::string::npos);
}

TEST(Settings, ACorruptFileGivesTheDefaultsAndALogLine) {
  const auto folder = tempFolder("corrupt");
  const std::pair<const char*, const char*> cases[] = {
      {"{\"MF\": 2", "is corrupt"},
      {"\x00\x01\x02", "is corrupt"},
      {"[1, 2]", "is corrupt"},
      {"{\"MF\": \"two\", \"x\": 1}", "\"MF\" is not a whole number"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(folder / "s.json", std::ios::trunc) << text;
    Log log;
    SettingsStore store(folder / "s.json", log);
    EXPECT_EQ(store.getInt("MF", 1), 1);
    // An ASSERT, because the next check indexes the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(message), std::string::npos) << log.lines()[0];
    // The store still works, and writing replaces the broken file.
    EXPECT_TRUE(store.setInt("MF", 2));
    EXPECT_EQ(SettingsStore(folder / "s.json", log).getInt("MF"), 2);
  }
}

TEST(Settings, AnUnwritableFolderIsReportedNotFatal) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  const auto folder = tempFolder("readonly");
  // Without write permission on the folder no file can be created in it, while existing entries
  // can still be looked up.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Log log;
  SettingsStore store(folder / "s.json", log);
  EXPECT_FALSE(store.setInt("MF", 1));
  EXPECT_EQ(store.getInt("MF"), 1);  // kept in memory
  EXPECT_FALSE(log.lines().empty());
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(Settings, AFolderInPlaceOfTheFileIsReportedNotFatal) {
  const auto folder = tempFolder("clash");
  // The child keeps the folder from being empty, so neither a rename over it nor a plain remove
  // can clear the way.
  std::filesystem::create_directories(folder / "s.json" / "x");
  Log log;
  SettingsStore store(folder / "s.json", log);
  EXPECT_FALSE(store.setInt("MF", 1));
  EXPECT_FALSE(log.lines().empty());
}

}  // namespace
}  // namespace anatome::test
