// ArchiveEntryName_test.cpp: the entry-name check that every archive reader applies
// before it writes: what is normalised, and what is refused.
#include "base/util/ArchiveEntryName.h"

#include <string>

#include <gtest/gtest.h>

TEST(ArchiveEntryName, NormalisesSafeNamesAndRefusesEscapes)
{
  struct Case {
    std::string stored;
    int reason;
    std::string joined;
    bool folder;
  };
  const Case cases[] = {
      {"qjuser.qjx", kEntryNameOk, "qjuser.qjx", false},
      {"imagegrid\\map\\tile.png", kEntryNameOk, "imagegrid/map/tile.png", false},
      {"imagegrid/", kEntryNameOk, "imagegrid", true},
      {"icon\\", kEntryNameOk, "icon", true},
      {"./a//b/./c", kEntryNameOk, "a/b/c", false},
      {"a..b/..c/d..", kEntryNameOk, "a..b/..c/d..", false}, // dots inside names are fine
      {"ab:c", kEntryNameOk, "ab:c", false},                 // a colon after two letters is no drive
      {"a:b", kEntryNameDrive, "", false},                   // drive-relative on Windows
      {"", kEntryNameEmpty, "", false},
      {"./", kEntryNameEmpty, "", false},
      {"/abs", kEntryNameAbsolute, "", false},
      {"\\abs", kEntryNameAbsolute, "", false},
      {"\\\\server\\share\\x", kEntryNameAbsolute, "", false},
      {"C:\\x", kEntryNameDrive, "", false},
      {"c:x", kEntryNameDrive, "", false},
      {"../x", kEntryNameParent, "", false},
      {"..\\x", kEntryNameParent, "", false},
      {"a/../../x", kEntryNameParent, "", false},
      {"a/b/..", kEntryNameParent, "", false}, // even one that stays inside is refused
      {std::string("a\0../x", 6), kEntryNameNul, "", false},
  };
  for (const Case& c : cases) {
    ArchiveEntryName_S name;
    EXPECT_EQ(ArchiveCheckEntryName(c.stored, name), c.reason) << c.stored;
    EXPECT_EQ(ArchiveJoinName(name), c.joined) << c.stored;
    if (c.reason == kEntryNameOk) {
      EXPECT_EQ(name.isFolder, c.folder) << c.stored;
    }
  }
}
