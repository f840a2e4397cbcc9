#include "symbols/SymbolFile.h"

#include "blocks/step7/StoreMessage.h"
#include "blocks/step7/SymbolTable.h"
#include "platform/AtomicFile.h"
#include "platform/ResourcePack.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarlon::symbols {

namespace fs = std::filesystem;

namespace {

constexpr char kEndByte = 0x1A;

// A field ends at TAB or at the line end (CR, LF), at the end byte and at
// the end of the data.
bool endsField(std::string_view bytes, size_t i)
{
    if (i >= bytes.size())
        return true;
    const char c = bytes[i];
    return c == '\t' || c == '\r' || c == '\n' || c == kEndByte;
}

// Copies a field of at most `width` characters from position p on; p moves
// behind what was taken.
void readField(std::string_view bytes, size_t& p, char* field, size_t width)
{
    size_t n = 0;
    while (n < width && !endsField(bytes, p))
        field[n++] = bytes[p++];
}

// The operand field: at most 11 characters that are not blanks (the
// blanks are left out), so that the blank the writer puts before the
// number never pushes an 11-character operand into the symbol.
void readOperand(std::string_view bytes, size_t& p, char* field)
{
    size_t n = 0;
    while (!endsField(bytes, p) && (n < kOperandWidth || bytes[p] == ' ')) {
        if (bytes[p] != ' ')
            field[n++] = bytes[p];
        ++p;
    }
}

void passTab(std::string_view bytes, size_t& p)
{
    if (p < bytes.size() && bytes[p] == '\t')
        ++p;
}

bool isEndOfTable(std::string_view bytes, size_t pos)
{
    auto at = [&](size_t i) { return i < bytes.size() ? bytes[i] : '\0'; };
    if (at(pos) == kEndByte)
        return true;
    if (at(pos) == '\r' && at(pos + 1) == '\n' && pos + 2 == bytes.size())
        return true;
    if (at(pos) == '\n' && pos + 1 == bytes.size())
        return true;
    size_t q = pos;
    while (at(q) == ' ')
        ++q;
    if (q >= bytes.size())
        return true;
    if (at(q) == '\r' && at(q + 1) == '\n' && at(q + 2) == kEndByte)
        return true;
    return at(q) == '\n' && at(q + 1) == kEndByte;
}

// Whether entry lines stand behind an end byte: a TAB right behind it or
// at the start of a later line.
bool linesBehind(std::string_view bytes, size_t end)
{
    for (size_t i = end + 1; i < bytes.size(); ++i) {
        if (bytes[i] == '\t' && (i == end + 1 || bytes[i - 1] == '\n'))
            return true;
    }
    return false;
}

void removeLast(SymbolTable& table)
{
    if (table.list.empty())
        return;
    SymbolEntry* last = table.list.back().get();
    auto drop = [last](SymbolMap& map, const char* key, size_t n) {
        const auto it = map.find(std::string(key, n));
        if (it != map.end() && it->second == last)
            map.erase(it);
    };
    drop(table.byOperand, last->operand, kOperandWidth);
    drop(table.byName, last->symbol, kSymbolWidth);
    table.list.pop_back();
}

std::string writtenOperand(const SymbolEntry& entry)
{
    const std::string_view op = OperandOf(entry);
    if (op.empty())
        return {};
    const size_t digit = op.find_first_of("0123456789");
    if (digit == std::string_view::npos)
        return std::string(op) + ' ';
    return std::string(op.substr(0, digit)) + ' ' + std::string(op.substr(digit));
}

void reportDuplicate(SymbolFileHost& host, const Duplicate& d)
{
    host.reportText(DuplicateText(host.text(MsgSymbolDuplicate), d));
}

class HostObserver : public step7::ProjectObserver
{
public:
    explicit HostObserver(SymbolFileHost& host)
        : m_host(host)
    {
    }
    void report(const step7::StoreMessage& message) override { m_host.reportText(message.text()); }

private:
    SymbolFileHost& m_host;
};

// Read-only as the file's permissions say (no write bit for anyone), as a
// read-only attribute marks it; the process's own rights do not count, so
// that a privileged user does not overwrite such a file either.
bool isReadOnly(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

std::string systemError(const fs::path& path, int error)
{
    return path.string() + ": " + std::strerror(error);
}

} // namespace

std::string SymbolFileHost::text(uint32_t id)
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    return pack ? pack->string(id).value_or(std::string()) : std::string();
}

std::string DuplicateText(const std::string& message, const Duplicate& d)
{
    return message + "\n" + std::string(d.entry.operand, 10) + " " + std::string(d.entry.symbol, kSymbolWidth) + " ["
        + std::to_string(d.position) + "]";
}

ReadOutcome ParseSymbolText(std::string_view bytes, SymbolTable& table, const SymbolRules& rules)
{
    ReadOutcome out;
    table.clear();
    size_t pos = 0;
    size_t line = 0;
    const auto damaged = [&](uint32_t damage) {
        out.result = ReadResult::FormatError;
        out.badLine = line;
        out.damage = damage;
        return out;
    };
    bool writtenForm = true; // every line so far ended with CR LF
    while (pos < bytes.size()) {
        ++line;
        if (isEndOfTable(bytes, pos)) {
            const size_t end = bytes.find(kEndByte, pos);
            if (end != std::string_view::npos && linesBehind(bytes, end))
                return damaged(MsgEndByteInside);
            break;
        }
        if (bytes[pos] != '\t') {
            // The record read last goes too: a damaged file may have broken
            // it off.
            removeLast(table);
            out.result = ReadResult::FormatError;
            out.badLine = line;
            return out;
        }
        size_t p = pos + 1;
        SymbolEntry e = BlankSymbolEntry();
        const bool commentLine = p < bytes.size() && bytes[p] == ';';
        bool allFields = true; // the TAB before the comment was there
        if (!commentLine) {
            readOperand(bytes, p, e.operand);
            passTab(bytes, p);
            readField(bytes, p, e.symbol, kSymbolWidth);
            allFields = p < bytes.size() && bytes[p] == '\t';
            passTab(bytes, p);
        }
        StripLeadingZeros(e.operand);
        readField(bytes, p, e.comment, kCommentWidth);
        table.list.push_back(std::make_unique<SymbolEntry>(e));
        const DuplicateField field = AddToSymbolMaps(&table.byOperand, &table.byName, table.list.back().get(), rules);
        if (field != DuplicateField::None && !out.firstDuplicate)
            out.firstDuplicate = DescribeDuplicate(table, field, table.list.size());
        // The rest of the line is ignored.
        while (p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n' && bytes[p] != kEndByte)
            ++p;
        // A file in the written form (every line ends with CR LF) whose
        // last line lacks its line end and a field was cut inside that line;
        // an editor may save a whole last line without its line end, and an
        // editor's file with LF line ends may end so. An end byte inside a
        // line breaks it off.
        if (p == bytes.size()) {
            if (writtenForm && line > 1 && !allFields)
                return damaged(MsgCutInsideLine);
            break;
        }
        if (bytes[p] == kEndByte && linesBehind(bytes, p))
            return damaged(MsgEndByteInside);
        writtenForm = writtenForm && bytes[p] == '\r' && p + 1 < bytes.size() && bytes[p + 1] == '\n';
        if (p < bytes.size() && bytes[p] == '\r')
            ++p;
        if (p < bytes.size() && bytes[p] == '\n')
            ++p;
        pos = p;
    }
    return out;
}

ReadOutcome ReadSymbolFile(const fs::path& path, SymbolTable& table, const SymbolRules& rules, SymbolFileHost& host)
{
    ReadOutcome out;
    if (path.empty()) {
        out.result = ReadResult::NoName;
        return out;
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        out.result = ReadResult::FileMissing;
        return out;
    }
    host.showProgress(TxtReadingSymbols);
    std::string bytes;
    errno = 0;
    if (fs::is_directory(path, ec) || !platform::readWholeFile(path, bytes)) {
        host.endProgress();
        out.result = ReadResult::FileError;
        out.error = systemError(path, errno ? errno : EISDIR);
        return out;
    }
    out = ParseSymbolText(bytes, table, rules);
    host.endProgress();
    if (out.damage)
        out.error = step7::fillMessage(host.text(out.damage), { std::to_string(out.badLine) });
    if (out.result == ReadResult::Read && out.firstDuplicate)
        reportDuplicate(host, *out.firstDuplicate);
    return out;
}

std::string FormatSymbolLine(const SymbolEntry& entry)
{
    std::string line = "\t";
    // A comment line has neither operand nor symbol; a record that has one
    // keeps it, whatever its comment begins with.
    if (!IsCommentEntry(entry) || !OperandOf(entry).empty() || !SymbolOf(entry).empty()) {
        // An operand that begins with ';' gets a blank before it, which
        // the reader leaves out again: written right behind the TAB it
        // would make the line a comment line.
        const std::string operand = writtenOperand(entry);
        if (!operand.empty() && operand.front() == ';')
            line += ' ';
        line += operand;
        line += '\t';
        line += SymbolOf(entry);
        line += '\t';
    }
    line += CommentOf(entry);
    line += "\r\n";
    return line;
}

std::string FormatSymbolText(const SymbolList& list)
{
    std::string text;
    text.reserve(list.size() * 64 + 1);
    for (const auto& entry : list)
        text += FormatSymbolLine(*entry);
    text += kEndByte;
    return text;
}

std::optional<Duplicate> CheckSymbolTable(SymbolTable& table, const SymbolRules& rules, SymbolFileHost& host)
{
    host.showProgress(TxtWritingSymbols);
    std::optional<Duplicate> d = table.rebuildMaps(rules);
    host.endProgress();
    if (d) {
        host.showDuplicate(d->earlierPosition, d->field);
        reportDuplicate(host, *d);
    }
    return d;
}

WriteOutcome WriteSymbolFile(const fs::path& path, SymbolTable& table, const SymbolRules& rules, SymbolFileHost& host,
    const fs::path& backup)
{
    WriteOutcome out;
    if (path.empty())
        return out;
    if (auto d = CheckSymbolTable(table, rules, host)) {
        out.result = WriteResult::Duplicate;
        out.duplicate = d;
        return out;
    }
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    // A read-only symbol file stays as it is, as it would on a system that
    // refuses to write it.
    if (exists && isReadOnly(path)) {
        out.result = WriteResult::FileError;
        out.error = systemError(path, EACCES);
        return out;
    }
    host.showProgress(TxtWritingSymbols);
    const std::string bytes = FormatSymbolText(table.list);
    bool backupReadOnly = false;
    auto keepBackup = [&]() -> platform::WriteResult {
        if (!exists || backup.empty())
            return { true, {} };
        std::error_code e;
        if (fs::exists(backup, e)) {
            if (isReadOnly(backup)) {
                backupReadOnly = true;
                return { false, systemError(backup, EACCES) };
            }
            if (::unlink(backup.c_str()) != 0)
                return { false, systemError(backup, errno) };
        }
        // The old file stays under its name until the new one replaces it;
        // the backup is a second name of it, or a copy where the file
        // system has no second names.
        if (::link(path.c_str(), backup.c_str()) == 0)
            return { true, {} };
        std::string old;
        if (!platform::readWholeFile(path, old))
            return { false, systemError(path, errno) };
        return platform::writeFileAtomically(backup, old);
    };
    const platform::WriteResult written = platform::writeFileAtomically(path, bytes, keepBackup);
    host.endProgress();
    if (written) {
        out.result = WriteResult::Written;
        return out;
    }
    out.result = backupReadOnly ? WriteResult::BackupReadOnly : WriteResult::FileError;
    out.error = written.error;
    return out;
}

S7ReadResult ReadS7SymbolTable(const fs::path& projectFile, SymbolTable& table, const SymbolRules& rules,
    SymbolFileHost& host, std::vector<step7::SymbolRow>* rowsRead)
{
    if (projectFile.empty())
        return S7ReadResult::TableNotOpened;
    host.showProgress(TxtReadingSymbols);
    HostObserver observer(host);
    std::vector<step7::SymbolRow> rows;
    const step7::SymbolReadResult r = step7::ReadS7SymbolList(projectFile, rows, observer);
    if (r == step7::SymbolReadResult::ProjectFileMissing) {
        host.endProgress();
        return S7ReadResult::ProjectFileMissing;
    }
    table.clear();
    std::optional<Duplicate> first;
    for (const step7::SymbolRow& row : rows) {
        SymbolEntry e = BlankSymbolEntry();
        std::string operand;
        for (char c : std::string_view(row.operand).substr(0, std::min<size_t>(row.operand.size(), kOperandWidth)))
            if (c != ' ')
                operand += c;
        SetField(e.operand, kOperandWidth, operand);
        SetField(e.symbol, kSymbolWidth, row.symbol);
        SetField(e.comment, kCommentWidth, row.comment);
        table.list.push_back(std::make_unique<SymbolEntry>(e));
        const DuplicateField field = AddToSymbolMaps(&table.byOperand, &table.byName, table.list.back().get(), rules);
        if (field != DuplicateField::None && !first)
            first = DescribeDuplicate(table, field, table.list.size());
    }
    host.endProgress();
    if (first)
        reportDuplicate(host, *first);
    if (rowsRead)
        *rowsRead = std::move(rows);
    return r;
}

} // namespace tarlon::symbols
