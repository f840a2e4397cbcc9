#include "blocks/step7/SymbolTable.h"

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

enum class DataType { Named, IecForm, Blank };

struct OperandRow
{
    const char* german;
    const char* iec;
    long area;
    long size;
    DataType kind;
    const char* dataType;
};

// The 33 operand rows, in the order of the prefix list.
const OperandRow kRows[33] = {
    { "ED", "ID", 2, 4, DataType::Named, "DWORD" },
    { "EW", "IW", 2, 3, DataType::Named, "WORD" },
    { "EB", "IB", 2, 2, DataType::Named, "BYTE" },
    { "E", "I", 2, 1, DataType::Named, "BOOL" },
    { "AD", "QD", 3, 4, DataType::Named, "DWORD" },
    { "AW", "QW", 3, 3, DataType::Named, "WORD" },
    { "AB", "QB", 3, 2, DataType::Named, "BYTE" },
    { "A", "Q", 3, 1, DataType::Named, "BOOL" },
    { "MD", "MD", 4, 4, DataType::Named, "DWORD" },
    { "MW", "MW", 4, 3, DataType::Named, "WORD" },
    { "MB", "MB", 4, 2, DataType::Named, "BYTE" },
    { "M", "M", 4, 1, DataType::Named, "BOOL" },
    { "DBD", "DBD", 1, 4, DataType::Named, "DWORD" },
    { "DBW", "DBW", 1, 3, DataType::Named, "WORD" },
    { "DBB", "DBB", 1, 2, DataType::Named, "BYTE" },
    { "DBX", "DBX", 1, 1, DataType::Named, "BOOL" },
    { "T", "T", 8, 3, DataType::Named, "TIMER" },
    { "Z", "C", 9, 3, DataType::Named, "COUNTER" },
    { "SDB", "SDB", 6, 5, DataType::IecForm, "" },
    { "SFC", "SFC", 14, 5, DataType::IecForm, "" },
    { "SFB", "SFB", 15, 5, DataType::IecForm, "" },
    { "FB", "FB", 13, 5, DataType::IecForm, "" },
    { "FC", "FC", 12, 5, DataType::IecForm, "" },
    { "OB", "OB", 18, 5, DataType::IecForm, "" },
    { "DB", "DB", 5, 5, DataType::IecForm, "" },
    { "VAT", "VAT", 17, 5, DataType::Blank, "" },
    { "UDT", "UDT", 19, 5, DataType::IecForm, "" },
    { "PED", "PID", 23, 4, DataType::Named, "DWORD" },
    { "PEW", "PIW", 23, 3, DataType::Named, "WORD" },
    { "PEB", "PIB", 23, 2, DataType::Named, "BYTE" },
    { "PAD", "PQD", 24, 4, DataType::Named, "DWORD" },
    { "PAW", "PQW", 24, 3, DataType::Named, "WORD" },
    { "PAB", "PQB", 24, 2, DataType::Named, "BYTE" },
};

int findRow(std::string_view operand, const std::vector<std::string>& prefixes)
{
    int row = -1;
    size_t longest = 0;
    for (size_t i = 0; i < prefixes.size() && i < 33; ++i) {
        const std::string& p = prefixes[i];
        if (p.empty() || p.size() <= longest || p.size() > operand.size())
            continue;
        if (platform::equalsNoCase(operand.substr(0, p.size()), p)) {
            row = int(i);
            longest = p.size();
        }
    }
    return row;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One 12-column form: the number's last digit in column 8, the point and
// bit in columns 9 and 10, the area letters from column 0. Every write
// stays inside the 12 columns.
std::string formOf(std::string_view operand, const char* letters, long& number, long& bit)
{
    std::string out(12, ' ');
    bit = -1;
    const size_t point = operand.find('.');
    if (point != std::string_view::npos) {
        out[9] = '.';
        if (point + 1 < operand.size())
            out[10] = operand[point + 1];
        bit = AtoL(operand.substr(point + 1));
    }
    number = -1;
    const auto first = std::find_if(operand.begin(), operand.end(), isDigit);
    if (first != operand.end()) {
        const auto last = std::find_if_not(first, operand.end(), isDigit);
        const std::string_view run(&*first, size_t(last - first));
        number = AtoL(run);
        const size_t n = std::to_string(number).size();
        size_t column = n <= 9 ? 9 - n : 0;
        for (char c : run) {
            if (column >= out.size())
                break;
            out[column++] = c;
        }
    }
    for (size_t i = 0; letters[i] && i < out.size(); ++i)
        out[i] = letters[i];
    return out;
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ')
            out.push_back(c);
    }
    return out;
}

} // namespace

OperandForms ToIecOperand(std::string_view operand, const std::vector<std::string>& prefixes)
{
    OperandForms forms;
    const int row = findRow(operand, prefixes);
    if (row < 0) {
        // Without a known prefix both forms are the operand as it stands;
        // its number and bit are still read.
        formOf(operand, "", forms.number, forms.bit);
        std::string same(operand.substr(0, std::min<size_t>(operand.size(), 11)));
        same.resize(12, ' ');
        forms.iec = forms.german = same;
        return forms;
    }
    const OperandRow& r = kRows[row];
    forms.iec = formOf(operand, r.iec, forms.number, forms.bit);
    forms.german = formOf(operand, r.german, forms.number, forms.bit);
    forms.areaCode = r.area;
    forms.sizeCode = r.size;
    switch (r.kind) {
    case DataType::Named:
        forms.dataType = paddedText(r.dataType, 10);
        break;
    case DataType::IecForm:
        forms.dataType = forms.iec.substr(0, 10);
        break;
    case DataType::Blank:
        break;
    }
    return forms;
}

std::string ToGermanOperand(std::string_view operand, const std::vector<std::string>& prefixes)
{
    return ToIecOperand(operand, prefixes).german;
}

std::string FromProjectOperand(std::string_view stored)
{
    return withoutBlanks(stored.substr(0, std::min<size_t>(stored.size(), 11)));
}

std::vector<std::string> splitOperandPrefixes(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

uint32_t LookupHrsLink(const fs::path& projectFolder, uint32_t objectType)
{
    CLinkDatei link;
    if (!openProgramLinks(projectFolder, link))
        return 1;
    for (const DataElem& e : link.allEntries()) {
        if (e.Data[2] == objectType)
            return e.Data[3];
    }
    return 1;
}

namespace {

// A link of "YDBs\YLNKLIST.DBF" that can name a symbol table.
//
// STEP 7 links the program's symbol-table object (SOT 0x113001, SOI its id,
// which is also the table's "_ID" in "SYMLISTS.DBF") to an object of type
// 0x144101 (TOT, TOI); the program's page of "HRS\LINKHRS.LNK" names that
// 0x113001 object. Our older writers wrote the same types with the block
// container's id as the source and the table's id as the target, our
// earlier ones linked the table (SOT 0x144101, SOI) to the container (TOT
// 0x113001, TOI).
struct SymbolLink
{
    uint32_t sourceType = 0;
    uint32_t source = 0;
    uint32_t targetType = 0;
    uint32_t target = 0;

    bool fromTable() const { return sourceType == kTypeSymbolTable; }
};

// The links of a project's symbol tables and the ids its directory lists.
struct SymbolLinks
{
    std::vector<SymbolLink> links;
    std::set<uint32_t> listed;

    // The table a link of a program names: the id of its source, the
    // symbol-table object, as STEP 7 files it; the target of a link of our
    // older writers (from the container's id) when only that is listed.
    uint32_t tableOf(const SymbolLink& l, uint32_t containerId) const
    {
        const bool older = l.source == containerId && l.targetType == kTypeSymbolTable;
        return older && !listed.count(l.source) && listed.count(l.target) ? l.target : l.source;
    }
};

std::vector<SymbolLink> symbolLinks(CDBASEDatei& links)
{
    std::vector<SymbolLink> out;
    const uint16_t sot = fieldNumber(links, "SOT");
    const uint16_t soi = fieldNumber(links, "SOI");
    const uint16_t tot = fieldNumber(links, "TOT");
    const uint16_t toi = fieldNumber(links, "TOI");
    auto id = [](long v) { return v > 0 && v < long(UINT32_MAX); };
    for (uint32_t r = 0; r < links.GetAnzDS(); ++r) {
        if (links.isDeleted(r))
            continue;
        const long source = AtoL(links.fieldOf(r, soi));
        const long target = AtoL(links.fieldOf(r, toi));
        const long sourceType = AtoL(links.fieldOf(r, sot));
        const long targetType = AtoL(links.fieldOf(r, tot));
        const bool fromObject = sourceType == long(kTypeOfflineContainer);
        const bool fromTable = sourceType == long(kTypeSymbolTable) && targetType == long(kTypeOfflineContainer);
        // Links of other objects name no table.
        if (!(fromObject || fromTable) || !id(source) || (fromTable && !id(target)))
            continue;
        out.push_back({ uint32_t(sourceType), uint32_t(source), uint32_t(targetType), id(target) ? uint32_t(target) : 0 });
    }
    return out;
}

// The link of a program's table: the one from its table to its container,
// or the one from the symbol-table object that the program's page names
// (without a page, or a page that names none of its own, the container's
// id as our older writers named it).
const SymbolLink* programLink(const std::vector<SymbolLink>& links, uint32_t containerId, const ProgramPage& page)
{
    for (const SymbolLink& l : links) {
        if (l.fromTable() && l.target == containerId)
            return &l;
    }
    const uint32_t object = page.symbolObject.value_or(containerId);
    for (const SymbolLink& l : links) {
        if (!l.fromTable() && l.source == object)
            return &l;
    }
    return nullptr;
}

std::set<uint32_t> listedTables(CDBASEDatei& lists)
{
    std::set<uint32_t> out;
    const uint16_t field = fieldNumber(lists, "_ID") != CDBASEDatei::kNoField ? fieldNumber(lists, "_ID") : 0;
    for (uint32_t r = 0; r < lists.GetAnzDS(); ++r) {
        const long table = AtoL(lists.fieldOf(r, field));
        if (!lists.isDeleted(r) && table > 0 && table < long(UINT32_MAX))
            out.insert(uint32_t(table));
    }
    return out;
}

std::set<uint32_t> listedTables(const fs::path& projectFolder)
{
    CDBASEDatei lists;
    if (!lists.DBASEOpen(inProject(projectFolder, { "YDBs", kSymlistsTable.fileName })))
        return {};
    return listedTables(lists);
}

SymbolLinks symbolLinks(const fs::path& projectFolder)
{
    SymbolLinks out;
    CDBASEDatei links;
    if (links.DBASEOpen(inProject(projectFolder, { "YDBs", kYlnklistTable.fileName })))
        out.links = symbolLinks(links);
    out.listed = listedTables(projectFolder);
    return out;
}

// The directory record of a table id, or kNoRecord.
constexpr uint32_t kNoRecord = UINT32_MAX;
uint32_t directoryRecord(CDBASEDatei& lists, uint32_t id)
{
    const uint16_t idField = fieldNumber(lists, "_ID") != CDBASEDatei::kNoField ? fieldNumber(lists, "_ID") : 0;
    for (uint32_t r = 0; r < lists.GetAnzDS(); ++r) {
        if (!lists.isDeleted(r) && AtoL(lists.fieldOf(r, idField)) == long(id))
            return r;
    }
    return kNoRecord;
}

std::string directoryPath(CDBASEDatei& lists, uint32_t record)
{
    const uint16_t pathField = fieldNumber(lists, "_DBPATH") != CDBASEDatei::kNoField ? fieldNumber(lists, "_DBPATH") : 4;
    std::string entry = TrimTrailingBlanks(lists.fieldOf(record, pathField));
    return entry == " " ? std::string() : entry;
}

std::string cutEnd(std::string text)
{
    text.erase(std::min(text.size(), text.find_last_not_of(std::string(" \0", 2)) + 1));
    return text;
}

// A record of a symbol table as stored, by the fields of our own table.
struct StoredSymbol
{
    std::vector<FieldValue> fields;
    std::string symbol;
    std::string comment;
    std::string dataType;

    bool sameAs(const SymbolRow& row) const
    {
        return cutEnd(row.symbol) == symbol && cutEnd(row.comment) == comment
            && (row.dataType.empty() || cutEnd(row.dataType) == dataType);
    }
};

// The records of a symbol table by operand (its German form without blanks;
// the first record of an operand).
std::map<std::string, StoredSymbol> storedSymbols(const fs::path& path)
{
    std::map<std::string, StoredSymbol> out;
    std::error_code ec;
    CDBASEDatei t;
    if (!fs::exists(path, ec) || !t.DBASEOpen(path))
        return out;
    const uint16_t opHist = fieldNumber(t, "_OPHIST");
    if (opHist == CDBASEDatei::kNoField)
        return out;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
        if (t.isDeleted(r))
            continue;
        StoredSymbol s;
        for (const FieldDef& f : kSymlistTable.fields) {
            const uint16_t n = fieldNumber(t, f.name);
            if (n == CDBASEDatei::kNoField || std::string_view(f.name) == "_ID")
                continue;
            s.fields.push_back({ f.name, paddedText(t.fieldOf(r, n), f.length) });
        }
        auto text = [&](const char* name) {
            const uint16_t n = fieldNumber(t, name);
            return n == CDBASEDatei::kNoField ? std::string() : cutEnd(t.fieldOf(r, n));
        };
        s.symbol = text("_SKZ");
        s.comment = text("_COMMENT");
        s.dataType = text("_DATATYP");
        out.emplace(FromProjectOperand(t.fieldOf(r, opHist)), std::move(s));
    }
    return out;
}

} // namespace

bool isSafeTableFolder(std::string_view entry)
{
    if (entry.empty() || entry == "." || entry == ".." || entry.front() == ' ')
        return false;
    return std::none_of(entry.begin(), entry.end(),
        [](char c) { return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20; });
}

namespace {

// The table id of SymbolTableIdFor; `linksAny` tells whether the project
// links any table.
uint32_t programTable(const fs::path& projectFolder, uint32_t containerId, bool newTable, bool& linksAny)
{
    const SymbolLinks links = symbolLinks(projectFolder);
    linksAny = !links.links.empty();
    const ProgramPage page = programPage(projectFolder, containerId);
    if (const SymbolLink* l = programLink(links.links, containerId, page))
        return links.tableOf(*l, containerId);
    if (!newTable && !links.links.empty())
        return 0;
    std::set<uint32_t> inUse;
    for (const SymbolLink& l : links.links) {
        inUse.insert(l.source);
        if (l.target)
            inUse.insert(l.target);
    }
    const uint32_t id = page.symbolObject ? *page.symbolObject : LookupHrsLink(projectFolder, kTypeOfflineContainer);
    // A program without its page gets one with a new symbol-table object:
    // not one that the page of another program names.
    if (newTable && !page.found) {
        CLinkDatei hrs;
        if (openProgramLinks(projectFolder, hrs)) {
            for (const DataElem& e : hrs.allEntries()) {
                if (e.Data[2] == kTypeOfflineContainer)
                    inUse.insert(e.Data[3]);
            }
        }
    }
    if (!newTable || !inUse.count(id))
        return id;
    // The id belongs to another container's table: a new one above all.
    CDBASEDatei lists;
    if (lists.DBASEOpen(inProject(projectFolder, { "YDBs", kSymlistsTable.fileName }))) {
        const uint16_t field = fieldNumber(lists, "_ID");
        for (uint32_t r = 0; r < lists.GetAnzDS(); ++r) {
            const long table = AtoL(lists.fieldOf(r, field));
            if (table > 0 && table < long(UINT32_MAX))
                inUse.insert(uint32_t(table));
        }
    }
    return std::max(*inUse.rbegin(), id) + 1;
}

} // namespace

uint32_t SymbolTableIdFor(const fs::path& projectFolder, uint32_t containerId, bool newTable)
{
    bool linksAny = false;
    return programTable(projectFolder, containerId, newTable, linksAny);
}

int WriteS7SymbolTable(const ProjectState& state, const std::vector<SymbolRow>& symbols,
    const std::vector<std::string>& prefixes, ProjectObserver& observer, uint32_t* tableId)
{
    int failures = 0;
    const uint32_t id = SymbolTableIdFor(state.ProjectFolder, state.ContainerId, true);
    if (tableId)
        *tableId = id;
    const fs::path ydbs = ensureFolder(state.ProjectFolder, "YDBs");
    // A table listed in the directory stays in its folder ("S7-PROGR.002"
    // in projects of older STEP 7 versions); a new one is named by its id.
    std::string folderName = std::to_string(id);
    {
        CDBASEDatei lists;
        if (lists.DBASEOpen(platform::resolveComponent(ydbs, kSymlistsTable.fileName))) {
            const uint32_t record = directoryRecord(lists, id);
            const std::string listed = record == kNoRecord ? std::string() : directoryPath(lists, record);
            if (isSafeTableFolder(listed))
                folderName = listed;
        }
    }
    const fs::path folder = ensureFolder(ydbs, folderName);

    // The table is built beside the old one and put in its place when it is
    // complete, so that a failed save leaves the old table: by the save of
    // the project when one is in force, else through a folder of its own.
    {
        SaveTransaction* save = SaveTransaction::current();
        const fs::path work = folder / ".new-symlist";
        std::error_code ec;
        fs::remove_all(work, ec);
        const std::map<std::string, StoredSymbol> stored = storedSymbols(platform::resolveComponent(folder, kSymlistTable.fileName));
        if (!save)
            fs::create_directory(work, ec);
        const fs::path built = save ? platform::resolveComponent(folder, kSymlistTable.fileName)
                                    : work / kSymlistTable.fileName;
        CDBASEDatei t;
        bool ok = createTable(t, built, kSymlistTable);
        long n = 0;
        for (const SymbolRow& s : symbols) {
            if (!ok)
                break;
            // A symbol the table holds already, unchanged, keeps its record
            // as it is (with what STEP 7 keeps beside it: change times,
            // attributes, flags).
            const auto old = stored.find(withoutBlanks(s.operand));
            if (old != stored.end() && old->second.sameAs(s)) {
                std::vector<FieldValue> values = old->second.fields;
                values.push_back({ "_ID", rightAligned(++n, 10) });
                ok = t.DBASEAddData() && writeFields(t, values);
                continue;
            }
            const OperandForms f = ToIecOperand(s.operand, prefixes);
            ok = t.DBASEAddData()
                && writeFields(t,
                    {
                        { "_ID", rightAligned(++n, 10) },
                        { "_PARID", rightAligned(id, 10) },
                        { "_CHANGED", rightAligned(0, 10) },
                        { "_TIME", rightAligned(0, 10) },
                        { "_STATE", rightAligned(0, 1) },
                        { "_MD", blanks(24) },
                        { "_MDFLAG", blanks(1) },
                        { "_PV", blanks(24) },
                        { "_PVFLAG", blanks(1) },
                        { "_KV", blanks(32) },
                        { "_KVFLAG", blanks(1) },
                        { "_SIGNAL", blanks(1) },
                        { "_USERDEF", blanks(1) },
                        { "_SKZ", paddedText(s.symbol, 24) },
                        { "_OPIEC", f.iec },
                        { "_OPHIST", f.german },
                        { "_OPCODE", rightAligned(f.areaCode, 10) },
                        { "_OPTYPE", rightAligned(f.sizeCode, 10) },
                        { "_OPBYTEO", rightAligned(f.number, 10) },
                        { "_OPBITO", rightAligned(f.bit, 10) },
                        { "_DATATYP", s.dataType.empty() ? f.dataType : paddedText(s.dataType, 10) },
                        { "_COMMENT", paddedText(s.comment, 80) },
                    });
        }
        const StoreMessage built_message = t.lastMessage();
        ok = t.DBASEClose() && ok;
        if (ok && !save) {
            for (const fs::path& file : { built, CDBASEDatei::indexPathOf(built) }) {
                const fs::path target = platform::resolveComponent(folder, file.filename().string());
                fs::rename(file, target, ec);
                if (ec)
                    ok = false;
            }
        }
        if (!ok) {
            observer.report(built_message.empty() ? StoreMessage { StoreMessageId::SymbolTableNotWritten,
                                                        { platform::toStoredPath(folder / kSymlistTable.fileName) } }
                                                  : built_message);
            ++failures;
        }
        fs::remove_all(work, ec);
    }

    // The link of the table: one that links the program's table already
    // stays as it is, whichever form it has (STEP 7 reads its own). A new
    // one has STEP 7's form (the symbol-table object, named by the program's
    // page of the program links, to the project's object of type 0x144101
    // that "LINK.LNK" names) where that page names the table or is still to
    // be written; beside a page that names another object it links the
    // table to the block container.
    {
        CDBASEDatei t;
        const TableOpen how = openOrCreate(t, platform::resolveComponent(ydbs, kYlnklistTable.fileName), kYlnklistTable);
        bool ok = how != TableOpen::Failed;
        if (ok) {
            const SymbolLinks links { symbolLinks(t), listedTables(state.ProjectFolder) };
            const ProgramPage page = programPage(state.ProjectFolder, state.ContainerId);
            const SymbolLink* linked = programLink(links.links, state.ContainerId, page);
            const bool step7Form = !page.found || page.symbolObject == id;
            const bool linksTable = linked && links.tableOf(*linked, state.ContainerId) == id;
            if (!linksTable && step7Form) {
                ok = t.DBASEAddData()
                    && writeFields(t,
                        { { "SOT", rightAligned(kTypeOfflineContainer, 11) }, { "SOI", rightAligned(id, 11) },
                            { "TUT", rightAligned(0, 11) }, { "TUI", rightAligned(0, 11) },
                            { "TOT", rightAligned(kTypeSymbolTable, 11) },
                            { "TOI", rightAligned(kSymbolRootId, 11) }, { "RID", rightAligned(25, 11) } });
            } else if (!linksTable) {
                ok = t.DBASEAddData()
                    && writeFields(t,
                        { { "SOT", rightAligned(kTypeSymbolTable, 11) }, { "SOI", rightAligned(id, 11) },
                            { "TUT", rightAligned(0, 11) }, { "TUI", rightAligned(0, 11) },
                            { "TOT", rightAligned(kTypeOfflineContainer, 11) },
                            { "TOI", rightAligned(state.ContainerId, 11) }, { "RID", rightAligned(25, 11) } });
            }
            ok = t.DBASEClose() && ok;
        }
        if (!ok) {
            observer.report(t.lastMessage());
            ++failures;
        }
    }

    // The directory entry of the table.
    {
        CDBASEDatei t;
        const TableOpen how = openOrCreate(t, platform::resolveComponent(ydbs, kSymlistsTable.fileName), kSymlistsTable);
        bool ok = how != TableOpen::Failed;
        if (ok) {
            // A listed table keeps its record as it is.
            const uint32_t record = directoryRecord(t, id);
            if (record == kNoRecord || directoryPath(t, record) != folderName) {
                if (record == kNoRecord) {
                    ok = t.DBASEAddData()
                        && writeFields(t,
                            { { "_PARID", rightAligned(152, 10) }, { "_CHANGED", rightAligned(0, 10) },
                                { "_TIME", rightAligned(0, 10) }, { "_UNAME", paddedText("Symbole", 80) },
                                { "_VERSION", rightAligned(3, 10) }, { "_CREATOR", blanks(80) },
                                { "_COMMENT", blanks(255) }, { "_SAVED", zeroBytes(1) }, { "_DELETED", blanks(1) } });
                } else {
                    ok = t.setCurrent(record);
                }
                ok = ok
                    && writeFields(t, { { "_ID", rightAligned(id, 10) }, { "_DBPATH", paddedText(folderName, 255) } });
            }
            ok = t.DBASEClose() && ok;
        }
        if (!ok) {
            observer.report(t.lastMessage());
            ++failures;
        }
    }
    return failures;
}

SymbolReadResult ReadS7SymbolList(const fs::path& projectFile, std::vector<SymbolRow>& rows, ProjectObserver& observer)
{
    rows.clear();
    if (projectFile.empty())
        return SymbolReadResult::TableNotOpened;
    const fs::path folder = projectFile.parent_path().empty() ? fs::path(".") : projectFile.parent_path();
    // Nothing is written here: each folder's names are read once.
    const platform::FolderNamesOnce names;
    if (!platform::entryExists(platform::resolveComponent(folder, projectFile.filename().string())))
        return SymbolReadResult::ProjectFileMissing;
    bool linksAny = false;
    const uint32_t id = programTable(folder, projectStateFor(projectFile).ContainerId, false, linksAny);

    if (id == 0)
        return SymbolReadResult::TableNotOpened;

    std::string tableFolder = std::to_string(id);
    {
        CDBASEDatei lists;
        if (!lists.DBASEOpen(inProject(folder, { "YDBs", "SYMLISTS.DBF" }))) {
            if (!lists.lastMessage().empty())
                observer.report(lists.lastMessage());
            return SymbolReadResult::DirectoryNotOpened;
        }
        // The entry of the id; in a project that links no table, a
        // directory of one table names it also when the ids disagree (a
        // table that a link names is the program's, or none).
        uint32_t record = directoryRecord(lists, id);
        if (record == kNoRecord && !linksAny) {
            std::vector<uint32_t> listed;
            for (uint32_t r = 0; r < lists.GetAnzDS(); ++r) {
                if (!lists.isDeleted(r))
                    listed.push_back(r);
            }
            if (listed.size() == 1)
                record = listed.front();
        }
        const std::string entry = record == kNoRecord ? std::string() : directoryPath(lists, record);
        // The entry becomes part of a path: only one folder name inside
        // "YDBs" is taken, so that a table cannot lead outside the project.
        if (isSafeTableFolder(entry))
            tableFolder = entry;
        else if (!entry.empty())
            observer.report({ StoreMessageId::SymbolFolderRefused, { entry } });
        lists.DBASEClose();
    }

    CDBASEDatei t;
    if (!t.DBASEOpen(inProject(folder, { "YDBs", tableFolder, "SYMLIST.DBF" }))) {
        if (!t.lastMessage().empty())
            observer.report(t.lastMessage());
        return SymbolReadResult::TableNotOpened;
    }
    auto field = [&](const char* name, uint16_t fallback) {
        const uint16_t n = fieldNumber(t, name);
        return n != CDBASEDatei::kNoField ? n : fallback;
    };
    const uint16_t opHist = field("_OPHIST", 7);
    const uint16_t opIec = field("_OPIEC", 6);
    const uint16_t skz = field("_SKZ", 5);
    const uint16_t comment = field("_COMMENT", 20);
    const uint16_t dataType = fieldNumber(t, "_DATATYP");
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
        if (t.isDeleted(r))
            continue;
        SymbolRow row;
        row.operand = FromProjectOperand(t.fieldOf(r, opHist));
        row.operandIec = FromProjectOperand(t.fieldOf(r, opIec));
        row.symbol = t.fieldOf(r, skz).substr(0, 24);
        row.comment = t.fieldOf(r, comment).substr(0, 80);
        if (dataType != CDBASEDatei::kNoField) {
            row.dataType = t.fieldOf(r, dataType).substr(0, 10);
            row.dataType.erase(std::min(row.dataType.size(), row.dataType.find_last_not_of(' ') + 1));
        }
        rows.push_back(std::move(row));
    }
    t.DBASEClose();
    return rows.empty() ? SymbolReadResult::TableEmpty : SymbolReadResult::Read;
}

} // namespace tarlon::step7
