// The packer settings' list editing, the packer choice's rows and the
// folder browser's new folders.

#include "projects/FolderChoice.h"
#include "projects/PackerSettings.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::projects;
namespace fs = std::filesystem;

namespace {

// Sets the name and the two program paths; the pack types stay at the defaults of PackerEntry.
PackerEntry entry(const char* name, const char* packer, const char* unpacker)
{
    PackerEntry e;
    e.name = name;
    e.packer = packer;
    e.unpacker = unpacker;
    return e;
}

} // namespace

TEST(PackerChoice, RowsByModeAndTheirEntries)
{
    // As set up on a new installation: the ARJ entry has no packer.
    const std::vector<PackerEntry> defaults = { entry("ZIP-Datei", "/usr/bin/zip", "/usr/bin/unzip"),
        entry("ARJ-Datei", "", "/usr/bin/arj") };
    // Packing needs a packer path, so the ARJ entry is left out; restoring needs an unpacker path,
    // which both entries have.
    EXPECT_EQ(PackerChoice(defaults, PackerMode::Pack).names, std::vector<std::string> { "ZIP-Datei" });
    EXPECT_EQ(PackerChoice(defaults, PackerMode::Restore).names, (std::vector<std::string> { "ZIP-Datei", "ARJ-Datei" }));

    const std::vector<PackerEntry> three = { entry("A", "a", "a"), entry("B", "", "b"), entry("C", "c", "") };
    const PackerChoiceRows packing = PackerChoice(three, PackerMode::Pack);
    EXPECT_EQ(packing.names, (std::vector<std::string> { "A", "C" }));
    // Rows skip unusable entries: B has no packer, so row 1 is C and maps to index 2 of the full
    // list. The rows on either side of the valid range, -1 and 2, give -1.
    EXPECT_EQ(packing.entryOfRow(1), 2);
    EXPECT_EQ(packing.entryOfRow(-1), -1);
    EXPECT_EQ(packing.entryOfRow(2), -1);

    const std::vector<PackerEntry> none = { entry("A", "a", "") };
    EXPECT_TRUE(PackerChoice(none, PackerMode::Restore).names.empty());
    // With no usable entry even row 0 has nothing behind it.
    EXPECT_EQ(PackerChoice(none, PackerMode::Restore).entryOfRow(0), -1);
}

TEST(PackerSettings, EditsTheLiveList)
{
    std::vector<PackerEntry> packers = { entry("ZIP", "z", "u"), entry("ARJ", "", "a") };
    // Works on the caller's vector, so edits show up in packers immediately. The first entry is
    // selected from the start.
    PackerSettings rules(packers);
    EXPECT_EQ(rules.selected(), 0);
    rules.select(1);
    // The result says whether a name in the list has changed, not whether the value was stored:
    // the path is stored and still gives false, as does storing the same name a second time.
    EXPECT_FALSE(rules.store(2987, "/opt/arj"));
    EXPECT_EQ(packers[1].packer, "/opt/arj");
    EXPECT_TRUE(rules.store(2988, "ARJ 2"));
    EXPECT_FALSE(rules.store(2988, "ARJ 2"));
    EXPECT_EQ(rules.rowNames(), (std::vector<std::string> { "ZIP", "ARJ 2" }));
    rules.storePackType(kS7PackTypeControl, 3);
    EXPECT_EQ(packers[1].s7PackType, 3);
    // Program paths are cut at 256 characters, parameters are not.
    rules.store(2985, std::string(300, 'p'));
    EXPECT_EQ(packers[1].unpacker.size(), 256u);
    rules.store(2984, std::string(300, 'q'));
    EXPECT_EQ(packers[1].packParams.size(), 300u);

    // Appends the entry and selects it. It starts with S5 pack type 2, S7 pack type 0 and an empty
    // packer path.
    rules.addNew("Neuer Packertyp");
    ASSERT_EQ(packers.size(), 3u);
    EXPECT_EQ(rules.selected(), 2);
    EXPECT_EQ(packers[2].name, "Neuer Packertyp");
    EXPECT_EQ(packers[2].s5PackType, 2);
    EXPECT_EQ(packers[2].s7PackType, 0);
    EXPECT_TRUE(packers[2].packer.empty());
}

TEST(PackerSettings, DeleteKeepsTheFirstEntry)
{
    std::vector<PackerEntry> packers = { entry("A", "", ""), entry("B", "", ""), entry("C", "", "") };
    PackerSettings rules(packers);
    // Entry 0 is selected at the start and cannot be removed, even while others follow it.
    EXPECT_FALSE(rules.removeSelected());
    rules.select(2);
    // Removing C at index 2 selects B at index 1; removing B then selects A at index 0, where the
    // next removal is refused.
    EXPECT_TRUE(rules.removeSelected());
    EXPECT_EQ(rules.selected(), 1);
    rules.select(1);
    EXPECT_TRUE(rules.removeSelected());
    EXPECT_EQ(rules.selected(), 0);
    EXPECT_FALSE(rules.removeSelected());
    EXPECT_EQ(rules.rowNames(), std::vector<std::string> { "A" });
    // A selection beyond the single remaining entry leaves no current entry, and store then
    // reports no change.
    rules.select(5);
    EXPECT_EQ(rules.current(), nullptr);
    EXPECT_FALSE(rules.store(2988, "x"));
}

TEST(FolderChoice, NewFoldersAndChosenPaths)
{
    test::TempDir dir;
    EXPECT_EQ(CreateSubfolder(dir.path(), "NEU"), dir / "NEU");
    EXPECT_TRUE(fs::is_directory(dir / "NEU"));
    EXPECT_EQ(CreateSubfolder(dir.path(), "NEU"), dir / "NEU"); // there already
    // Refused are an empty name, the two dot names, a name with a separator and one of 33
    // characters; 32 characters is the longest accepted.
    for (const std::string& refused : { std::string(), std::string("."), std::string(".."), std::string("a/b"),
             std::string(33, 'n') })
        EXPECT_FALSE(CreateSubfolder(dir.path(), refused)) << refused;
    EXPECT_TRUE(CreateSubfolder(dir.path(), std::string(32, 'n')));
    // The parent folder has to exist: just the last level is created.
    EXPECT_FALSE(CreateSubfolder(dir / "missing", "x"));

    // A trailing slash is cut off except for the root, where it is the whole path.
    EXPECT_EQ(ChosenFolderPath("/"), "/");
    EXPECT_EQ(ChosenFolderPath("/home/user/"), "/home/user");
    EXPECT_EQ(ChosenFolderPath("/home/user"), "/home/user");
}
