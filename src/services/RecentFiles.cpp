/*
 * Maintains the recent programs with their symbol files and print footers in three arrays, and
 * builds the menu texts. Adding a program looks up its old index first, picks up the symbol file
 * and footer stored at that index, and then puts all three at the top of their lists. Whether a
 * list moves down or only has its top entry replaced depends on the global RecentAdvanceFlag,
 * which callers set before adding a program.
 */
#include "services/RecentFiles.h"

#include "document/CS5Doc.h"
#include "platform/StoredPath.h"
#include "services/ProjectPaths.h"

namespace tarlon::shell {

int RecentAdvanceFlag = 0;

namespace {
// A blank rather than an empty string, so the entry counts as filled and no companion is looked up
// again for it.
const char* const kNoCompanion = " ";
} // namespace

std::array<std::string, RecentFileLists::kEntries>& recentList(RecentFileLists& lists, int list)
{
    return list == recent_list::kSymbols ? lists.symbols
        : list == recent_list::kFooters  ? lists.footers
                                         : lists.programs;
}

const std::array<std::string, RecentFileLists::kEntries>& recentList(const RecentFileLists& lists, int list)
{
    // The other overload only picks an array and writes nothing, and the result is const again.
    return recentList(const_cast<RecentFileLists&>(lists), list);
}

namespace {

// Returns kEntries when the path is not listed; empty entries never match.
int indexOf(const std::array<std::string, RecentFileLists::kEntries>& list, std::string_view path, bool s7Mode)
{
    for (int i = 0; i < RecentFileLists::kEntries; ++i) {
        if (!list[size_t(i)].empty() && IsSameFilePath(list[size_t(i)], path, s7Mode))
            return i;
    }
    return RecentFileLists::kEntries;
}

} // namespace

int AddToRecentList(RecentFileLists& lists, std::string_view path, int list, bool s7Mode)
{
    auto& entries = recentList(lists, list);
    const int i = indexOf(entries, path, s7Mode);
    if (RecentAdvanceFlag == 1) {
        // Closes the gap at the old place: with C at index 2, A B C D becomes C A B D. An unlisted
        // path starts at the last index, so the oldest entry drops out.
        for (int k = std::min(i, RecentFileLists::kEntries - 1); k >= 1; --k)
            entries[size_t(k)] = entries[size_t(k - 1)];
    }
    entries[0] = std::string(path);
    return i < RecentFileLists::kEntries ? i : -1;
}

void AddToRecentFileList(RecentFileLists& lists, std::string_view path, bool s7Mode)
{
    // Looked up before anything is added, since adding the program moves the entries and the index
    // would no longer fit.
    const int k = indexOf(lists.programs, path, s7Mode);
    std::string symbol;
    std::string footer;
    if (k < RecentFileLists::kEntries) {
        symbol = lists.symbols[size_t(k)];
        footer = lists.footers[size_t(k)];
    }
    AddToRecentList(lists, path, recent_list::kPrograms, s7Mode);
    RecentAdvanceFlag = 1;
    // The symbol file the program looks for, which is never the program
    // itself.
    if (symbol.empty())
        symbol = IsOnlinePath(path) ? std::string(kNoCompanion) : ProgramSymbolFile(path);
    if (footer.empty())
        footer = kNoCompanion;
    AddToRecentList(lists, symbol, recent_list::kSymbols, s7Mode);
    AddToRecentList(lists, footer, recent_list::kFooters, s7Mode);
    // Reset, so a caller has to set the flag again before each program that is to move the list
    // down.
    RecentAdvanceFlag = 0;
}

void RemoveRecentProgram(RecentFileLists& lists, int index)
{
    if (index < 0 || index >= RecentFileLists::kEntries)
        return;
    // The same index goes from all three lists, so the later companions move up together with
    // their programs.
    for (int list = 0; list < 3; ++list) {
        auto& entries = recentList(lists, list);
        for (int k = index; k + 1 < RecentFileLists::kEntries; ++k)
            entries[size_t(k)] = entries[size_t(k + 1)];
        entries.back().clear();
    }
}

std::vector<std::string> RecentMenuTexts(
    const std::array<std::string, RecentFileLists::kEntries>& list, std::string_view prefix)
{
    std::vector<std::string> texts;
    for (int k = 0; k < RecentFileLists::kEntries && !list[size_t(k)].empty(); ++k) {
        // The ampersand marks the access key: the entries start with "&1 ", and the tenth uses its
        // 0 as "1&0 ".
        std::string text = k < 9 ? "&" + std::to_string(k + 1) + " " : std::string("1&0 ");
        std::string_view entry = list[size_t(k)];
        if (!prefix.empty() && entry.substr(0, prefix.size()) == prefix)
            entry.remove_prefix(prefix.size());
        // Tested after the prefix is removed, so the check sees the entry as it will be shown.
        if (IsOnlinePath(entry))
            text += IsSimulatorPath(entry) ? EmulatedPlcName(platform::splitStoredPathParts(entry).name)
                                           : platform::splitStoredPathParts(entry).name;
        else
            text += std::string(entry.substr(0, 258));
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace tarlon::shell
