/*
 * Describes the tables of a project as constant field and tag lists and creates, opens and fills
 * dBASE files from them. openOrCreate tries the existing file first and turns to createTable only
 * when there is none. Writing and comparing find their fields by name through fieldNumber, so a
 * file with another field order works too. The formatters at the end produce the fixed-width text
 * that such fields hold.
 */
#include "blocks/step7/ProjectTables.h"

#include "platform/Codepage.h"
#include "platform/StoredPath.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace tarlon::step7 {

namespace {

// The order of entries is the order in which createTable defines the fields. The letters are the
// dBASE types: N numeric, C character, L logical and M memo, where the record holds only a
// reference into the memo file.
const FieldDef resOffFields[] = {
    { "ID", 'N', 11 },
    { "NAME", 'C', 24 },
    { "CREATDATE", 'C', 6 },
    { "LASTMODIF", 'C', 6 },
    { "CREATOR", 'C', 40 },
    { "COMMENT", 'C', 255 },
    { "HWTYPE", 'C', 24 },
    { "INTVERSION", 'N', 11 },
    { "RSRVD1_L", 'N', 11 },
    { "RSRVD2_L", 'N', 11 },
    { "RSRVD3_L", 'N', 11 },
    { "RSRVD4_L", 'N', 11 },
    { "RSRVD5_L", 'N', 11 },
    { "RSRVD6_L", 'N', 11 },
    { "RSRVD7_L", 'N', 11 },
    { "RSRVD8_L", 'N', 11 },
    { "RSRVD9_C", 'C', 32 },
    { "RSRVD10_C", 'C', 32 },
    { "RSRVD11_C", 'C', 32 },
    { "RSRVD12_C", 'C', 32 },
};

const FieldDef resOnlFields[] = {
    { "ID", 'N', 11 },
    { "NAME", 'C', 24 },
    { "CREATDATE", 'C', 6 },
    { "LASTMODIF", 'C', 6 },
    { "CREATOR", 'C', 40 },
    { "COMMENT", 'C', 255 },
    { "CONTYP", 'C', 1 },
    { "USERMPI", 'N', 11 },
    { "FLGUSERMPI", 'C', 1 },
    { "INTVERSION", 'N', 11 },
    { "RSRVD1_L", 'N', 11 },
    { "RSRVD2_L", 'N', 11 },
    { "RSRVD3_L", 'N', 11 },
    { "RSRVD4_L", 'N', 11 },
    { "RSRVD5_L", 'N', 11 },
    { "RSRVD6_L", 'N', 11 },
    { "RSRVD7_L", 'N', 11 },
    { "RSRVD8_L", 'N', 11 },
    { "RSRVD9_C", 'C', 32 },
    { "RSRVD10_C", 'C', 32 },
    { "RSRVD11_C", 'C', 32 },
    { "RSRVD12_C", 'C', 32 },
};

const FieldDef cntOffFields[] = {
    { "ID", 'N', 11 },
    { "NAME", 'C', 24 },
    { "CRDATE", 'C', 6 },
    { "LASTMOD", 'C', 6 },
    { "CREATOR", 'C', 40 },
    { "COMMENT", 'C', 254 },
    { "TAG", 'N', 11 },
    { "VERSION", 'N', 11 },
    { "LINK_ID", 'N', 11 },
    { "ANZFB", 'N', 11 },
    { "ANZFC", 'N', 11 },
    { "ANZDB", 'N', 11 },
    { "ANZMAB", 'N', 11 },
    { "ANZOB", 'N', 11 },
    { "ANZSFB", 'N', 11 },
    { "ANZSFC", 'N', 11 },
    { "ANZUDT", 'N', 11 },
    { "ANZVAT", 'N', 11 },
    { "GESLEN", 'N', 11 },
    { "LOADLEN", 'N', 11 },
};

const FieldDef bausteinFields[] = {
    { "ID", 'N', 11 },
    { "TYP", 'C', 5 },
    { "NUMMER", 'C', 5 },
    { "ATTRIBS", 'C', 40 },
    { "LINKS", 'N', 11 },
    { "UDA", 'M', 10 },
    { "SUBBLOCKS", 'M', 10 },
};

// New tables get BLKNUMBER; the other spelling is only looked up in files that exist already,
// through blockNumberField().
const FieldDef subblkFields[] = {
    { "OBJECTID", 'N', 11 },
    { "BLKLANG", 'C', 5 },
    { "SUBBLKTYP", 'C', 5 },
    { "BLKNUMBER", 'C', 5 },
    { "ATTRIBUTE", 'N', 3 },
    { "AGRESERVED", 'N', 3 },
    { "BLKTOTLEN", 'N', 11 },
    { "MC5LEN", 'N', 11 },
    { "SSBLEN", 'N', 11 },
    { "ADDLEN", 'N', 11 },
    { "LOCDATALEN", 'N', 5 },
    { "TIMESTAMP1", 'C', 6 },
    { "TIMESTAMP2", 'C', 6 },
    { "PASSWORD", 'N', 11 },
    { "USERNAME", 'C', 8 },
    { "BLOCKFNAME", 'C', 8 },
    { "BLOCKNAME", 'C', 8 },
    { "VERSION", 'N', 3 },
    { "RESERVED1", 'N', 3 },
    { "CHECKSUM", 'N', 5 },
    { "CPUTYPE", 'N', 11 },
    { "RESERVED2", 'N', 11 },
    { "MC5CODE", 'M', 10 },
    { "SSBPART", 'M', 10 },
    { "ADDINFO", 'M', 10 },
};

const FieldDef sdbObjectFields[] = {
    { "ID", 'N', 11 },
    { "SDBHNAME", 'C', 24 },
    { "MLFB", 'C', 20 },
    { "LASTID", 'N', 11 },
};

// Serves two tables, kSdbLinkTable and kYlnklistTable, so a change here alters the layout of both.
const FieldDef relationFields[] = {
    { "SOT", 'N', 11 },
    { "SOI", 'N', 11 },
    { "TUT", 'N', 11 },
    { "TUI", 'N', 11 },
    { "TOT", 'N', 11 },
    { "TOI", 'N', 11 },
    { "RID", 'N', 11 },
};

const FieldDef sdbListFields[] = {
    { "ID", 'N', 11 },
    { "SDBNAME", 'C', 24 },
    { "NUMBER", 'N', 11 },
    { "TYPE", 'N', 11 },
    { "SIZE", 'N', 11 },
    { "PRODUCER", 'C', 8 },
    { "ATTRIBUTE", 'N', 11 },
    { "VERSION", 'N', 11 },
    { "TS1", 'C', 6 },
    { "TS2", 'C', 6 },
};

const FieldDef symlistFields[] = {
    { "_ID", 'N', 10 },
    { "_PARID", 'N', 10 },
    { "_CHANGED", 'N', 10 },
    { "_TIME", 'N', 10 },
    { "_STATE", 'N', 1 },
    { "_SKZ", 'C', 24 },
    { "_OPIEC", 'C', 12 },
    { "_OPHIST", 'C', 12 },
    { "_OPCODE", 'N', 10 },
    { "_OPTYPE", 'N', 10 },
    { "_OPBYTEO", 'N', 10 },
    { "_OPBITO", 'N', 10 },
    { "_DATATYP", 'C', 10 },
    { "_MD", 'C', 24 },
    { "_MDFLAG", 'N', 1 },
    { "_PV", 'C', 24 },
    { "_PVFLAG", 'N', 1 },
    { "_KV", 'C', 32 },
    { "_KVFLAG", 'N', 1 },
    { "_SIGNAL", 'C', 1 },
    { "_COMMENT", 'C', 80 },
    { "_USERDEF", 'C', 1 },
};

const FieldDef symlistsFields[] = {
    { "_ID", 'N', 10 },
    { "_PARID", 'N', 10 },
    { "_CHANGED", 'N', 10 },
    { "_TIME", 'N', 10 },
    { "_DBPATH", 'C', 255 },
    { "_UNAME", 'C', 80 },
    { "_VERSION", 'N', 10 },
    { "_CREATOR", 'C', 80 },
    { "_COMMENT", 'C', 255 },
    { "_SAVED", 'L', 1 },
    { "_DELETED", 'L', 1 },
};

// The two ID tags differ only in the unique flag, which is set where an ID may occur once in the
// index.
const TagDef idTagShared[] = { { "ID_TAG", 'N', false, "ID", 12 } };
const TagDef idTagUnique[] = { { "ID_TAG", 'N', true, "ID", 12 } };
// The second key joins two character fields of 5 characters each, hence the key length of 10. It
// is unique, so one type and number pair stands for one entry.
const TagDef bausteinTags[] = {
    { "ID_TAG", 'N', true, "ID", 12 },
    { "TYPNUMBER_", 'C', true, "TYP + NUMMER", 10 },
};
// The key lengths of the character tags equal the widths of their fields, 24 and 12; change them
// together. __USKZ sorts by the trimmed upper-case text, __SKZ by the text as stored.
const TagDef symlistTags[] = {
    { "__ID", 'N', false, "_ID", 12 },
    { "__USKZ", 'C', false, "UPPER(LTRIM(TRIM(_SKZ)))", 24 },
    { "__SKZ", 'C', false, "_SKZ", 24 },
    { "__OPIEC", 'C', false, "_OpIEC", 12 },
    { "__OPHIST", 'C', false, "_OpHist", 12 },
};
const TagDef symlistsTags[] = {
    { "__ID", 'N', false, "_ID", 12 },
    { "__UNAME", 'C', false, "_UName", 80 },
};

} // namespace

// The last value asks createTable for a memo file and has to be true where the field list contains
// an M field, as in kBausteinTable and kSubblkTable. An empty tag list means that no index file is
// made.
const TableDef kS7ResOffTable { "S7RESOFF.DBF", resOffFields, idTagShared, false };
const TableDef kS7ResOnlTable { "S7RESONL.DBF", resOnlFields, idTagShared, false };
const TableDef kBstCntOfTable { "BSTCNTOF.DBF", cntOffFields, idTagShared, false };
const TableDef kBausteinTable { "BAUSTEIN.DBF", bausteinFields, bausteinTags, true };
const TableDef kSubblkTable { "SUBBLK.DBF", subblkFields, {}, true };
const TableDef kSdbObjectTable { "S0112001.DBF", sdbObjectFields, idTagUnique, false };
const TableDef kSdbLinkTable { "", relationFields, {}, false };
const TableDef kSdbListTable { "", sdbListFields, idTagUnique, false };
const TableDef kSymlistTable { "SYMLIST.DBF", symlistFields, symlistTags, false };
const TableDef kYlnklistTable { "YLNKLIST.DBF", relationFields, {}, false };
const TableDef kSymlistsTable { "SYMLISTS.DBF", symlistsFields, symlistsTags, false };

int createTable(CDBASEDatei& table, const std::filesystem::path& path, const TableDef& def)
{
    // The sequence matters: fields are defined first, then DBASEInit makes the file from them, and
    // only then can the index and its tags be added. The position in the list becomes the field
    // number.
    for (size_t i = 0; i < def.fields.size(); ++i)
        table.DBASEDefineFeld(unsigned(i), def.fields[i].name, def.fields[i].type, def.fields[i].length);
    unsigned flags = def.memo ? CDBASEDatei::kWithMemo : 0;
    if (!def.tags.empty())
        flags |= CDBASEDatei::kWithIndex;
    if (!table.DBASEInit(path, flags))
        return 0;
    if (def.tags.empty())
        return 1;
    // Reached only for tables with tags; the flag given to DBASEInit above has already announced
    // the index.
    if (!table.MDXInit(path))
        return 0;
    for (const TagDef& tag : def.tags) {
        if (!table.MDXAdd(tag.name, tag.type, tag.unique, tag.expression, tag.keyLength))
            return 0;
    }
    return 1;
}

TableOpen openOrCreate(CDBASEDatei& table, const std::filesystem::path& path, const TableDef& def)
{
    if (table.DBASEOpen(path))
        return TableOpen::Opened;
    // Only a missing file leads to creation. A file that is there but fails to open returns
    // Failed, so its contents are not overwritten by an empty table.
    if (!table.fileMissing())
        return TableOpen::Failed;
    return createTable(table, path, def) ? TableOpen::Created : TableOpen::Failed;
}

uint16_t blockNumberField(const CDBASEDatei& table)
{
    // BLKNUMBER wins when a table has both names; with neither, the result is kNoField.
    const uint16_t n = fieldNumber(table, kBlockNumberField);
    return n != CDBASEDatei::kNoField ? n : fieldNumber(table, "BLKNUMMER");
}

const char* blockNumberFieldName(const CDBASEDatei& table)
{
    // A table with neither field yields "BLKNUMBER", so a later writeFields reports that name as
    // missing.
    const bool older = fieldNumber(table, kBlockNumberField) == CDBASEDatei::kNoField
        && fieldNumber(table, "BLKNUMMER") != CDBASEDatei::kNoField;
    return older ? "BLKNUMMER" : kBlockNumberField;
}

uint16_t fieldNumber(const CDBASEDatei& table, std::string_view name)
{
    // Compares without regard to case and returns the first match. The result is kNoField when
    // nothing matches, which callers must test before using it as an index.
    for (unsigned i = 0; i < table.fieldCount(); ++i) {
        if (platform::equalsNoCase(table.fieldName(i), name))
            return uint16_t(i);
    }
    return CDBASEDatei::kNoField;
}

bool writeFields(CDBASEDatei& table, const std::vector<FieldValue>& values)
{
    // Names are resolved for the whole list before anything is set, so one unknown name leaves the
    // record as it was. The views point into values, which therefore has to outlive the call to
    // DBASESetFields.
    std::vector<std::pair<unsigned, std::string_view>> fields;
    fields.reserve(values.size());
    for (const FieldValue& v : values) {
        const uint16_t n = fieldNumber(table, v.name);
        if (n == CDBASEDatei::kNoField) {
            table.setLastMessage({ StoreMessageId::FieldMissing, { platform::toStoredPath(table.path()), v.name } });
            return false;
        }
        fields.emplace_back(n, v.value);
    }
    return table.DBASESetFields(fields) == 1;
}

std::vector<FieldValue> changedFields(const CDBASEDatei& table, uint32_t record, const std::vector<FieldValue>& values)
{
    std::vector<FieldValue> out;
    for (const FieldValue& v : values) {
        const uint16_t n = fieldNumber(table, v.name);
        if (n == CDBASEDatei::kNoField) {
            out.push_back(v);
            continue;
        }
        // Expects values already formatted to the field's full width, because character fields are
        // compared byte for byte: "AB" differs from a stored "AB   ".
        const std::string stored = table.fieldOf(record, n);
        const bool numeric = table.fieldType(n) == 'N';
        const bool blank = stored.find_first_not_of(' ') == std::string::npos;
        // A stored "   42" equals a new "42" in a numeric field. A blank numeric field counts as
        // different from any number, 0 included, so a real 0 still gets written.
        const bool same = numeric ? !blank && AtoL(stored) == AtoL(v.value) : stored == v.value;
        if (!same)
            out.push_back(v);
    }
    return out;
}

namespace {

// The decimal digits of a value in at least width characters, filled in
// front with the pad (zeros behind the sign), as "%*lld" and "%0*lld" make
// them; without the formatting of printf, which a save calls for every
// numeric field.
std::string padded(long long value, int width, char pad)
{
    if (width < 0 || width > 31) {
        // Left-aligned, or cut at 31 characters: as printf does it.
        char text[32];
        if (pad == '0')
            std::snprintf(text, sizeof text, "%0*lld", width, value);
        else
            std::snprintf(text, sizeof text, "%*lld", width, value);
        return text;
    }
    // Enough for the longest 64-bit value, which takes 20 characters with its sign. to_chars adds
    // no terminating NUL, so the length comes from the end pointer.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t n = size_t(end - digits);
    // A value wider than the width is returned whole, not cut: 12345 at width 3 stays "12345". The
    // caller has to choose a width that fits the field.
    if (n >= size_t(width))
        return std::string(digits, n);
    std::string text(size_t(width), pad);
    // With zeros the sign has to stand before the padding. For -42 at width 6, the text becomes
    // "-00000", skip is 1, and "42" is copied over the last two places: "-00042". With blanks the
    // sign moves along with the digits: "   -42".
    const bool signInFront = pad == '0' && value < 0;
    if (signInFront)
        text[0] = '-';
    const size_t skip = signInFront ? 1 : 0;
    std::copy(static_cast<const char*>(digits) + skip, end, text.end() - std::ptrdiff_t(n - skip));
    return text;
}

} // namespace

std::string rightAligned(long long value, int width)
{
    return padded(value, width, ' ');
}

std::string zeroFilled(long long value, int width)
{
    return padded(value, width, '0');
}

std::string blanks(size_t n)
{
    return std::string(n, ' ');
}

std::string zeroBytes(size_t n)
{
    return std::string(n, '\0');
}

std::string paddedText(std::string_view text, size_t width)
{
    // Longer text is cut to the width and shorter text filled up, so the result has exactly width
    // bytes: "ABCDEF" at 4 gives "ABCD", "AB" gives "AB  ".
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

std::string FormatHex8(std::string_view decimalText)
{
    char text[16];
    // Reducing the value to 32 bits first limits the result to exactly 8 digits, which fits the
    // buffer.
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(uint32_t(AtoL(decimalText))));
    return text;
}

std::string BlanksToZeros(std::string text)
{
    // Replaces blanks inside and behind the text as well as in front: "  12" becomes "0012", but
    // "1 2" becomes "102".
    for (char& c : text) {
        if (c == ' ')
            c = '0';
    }
    return text;
}

std::string TrimTrailingBlanks(std::string text)
{
    // Text of blanks alone shrinks to a single blank, and empty text stays empty.
    while (text.size() > 1 && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace tarlon::step7
