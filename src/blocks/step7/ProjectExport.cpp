#include "blocks/step7/ProjectExport.h"

#include "blocks/step7/PgFile.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/ProjectFolder.h"
#include "blocks/step7/ProjectTables.h"
#include "blocks/step7/SaveTransaction.h"
#include "common/Mc7Header.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {

// The lists that go into the block tables, by main list: its companions
// first (pre-header, comment), then the list itself.
std::vector<uint8_t> groupOrder(uint8_t type)
{
    switch (type) {
    case 1:
        return { 6, 91, 1 };
    case 8:
        return { 13, 65, 8 };
    case 16:
        return { 243, 81, 16 };
    case 244:
        return { 245, 246, 244 };
    case 250:
        return { 252, 251, 250 };
    case 253:
        return { 255, 254, 253 };
    case 100:
    case 242:
        return { type };
    default:
        if (type >= 225 && type <= 237)
            return { type };
        return {};
    }
}

// Every type code the block tables hold (SDBs: those the system-data
// container cannot take, see writeSdbSubBlocks).
bool writtenToBlockTables(uint8_t type)
{
    if (type == 247)
        return true;
    for (uint8_t main : { 1, 8, 16, 244, 250, 253, 100, 242 }) {
        const auto order = groupOrder(main);
        if (std::find(order.begin(), order.end(), type) != order.end())
            return true;
    }
    return type >= 225 && type <= 237;
}

std::string subKey(unsigned subType, unsigned number)
{
    return zeroFilled(subType, 5) + zeroFilled(number, 5);
}

// The sub-block pairs of a block record: (sub-block type, SUBBLK record).
std::vector<std::pair<unsigned, unsigned>> candidatePairs(unsigned subType)
{
    switch (subType) {
    case 0x08:
        return { { 3, 0 }, { 17, 0 }, { 8, 0 } };
    case 0x0A:
        return { { 6, 0 }, { 20, 0 }, { 10, 0 } };
    case 0x0C:
        return { { 5, 0 }, { 19, 0 }, { 12, 0 } };
    case 0x0E:
        return { { 4, 0 }, { 18, 0 }, { 14, 0 } };
    default:
        return { { subType, 0 } };
    }
}

class BlockTableWriter
{
public:
    BlockTableWriter(const fs::path& folder, const std::set<uint32_t>& unreadRecords, ProjectObserver& observer)
        : m_folder(folder)
        , m_unread(unreadRecords)
        , m_observer(observer)
    {
    }

    bool open()
    {
        const TableOpen b = openOrCreate(m_bst, platform::resolveComponent(m_folder, kBausteinTable.fileName), kBausteinTable);
        const TableOpen s = openOrCreate(m_blk, platform::resolveComponent(m_folder, kSubblkTable.fileName), kSubblkTable);
        if (b == TableOpen::Failed || s == TableOpen::Failed) {
            for (const CDBASEDatei* t : { &m_bst, &m_blk }) {
                if (!t->lastMessage().empty())
                    m_observer.report(t->lastMessage());
            }
            return false;
        }
        readExisting();
        return true;
    }

    // Next id: above every id in the tables and the id file.
    void startCounter(uint32_t fromIdFile) { m_counter = std::max({ m_counter, fromIdFile, uint32_t(1) }); }
    uint32_t counter() const { return m_counter; }

    int writeGroup(const ProjectProgram& program, uint8_t mainType);
    int writeSdbSubBlocks(const ProjectProgram& program);
    int markRemoved();
    int close()
    {
        int failures = 0;
        for (CDBASEDatei* t : { &m_bst, &m_blk }) {
            if (!t->DBASEClose()) {
                m_observer.report(t->lastMessage());
                ++failures;
            }
        }
        return failures;
    }

private:
    void readExisting()
    {
        const uint16_t bId = fieldNumber(m_bst, "ID");
        const uint16_t bTyp = fieldNumber(m_bst, "TYP");
        const uint16_t bNr = fieldNumber(m_bst, "NUMMER");
        for (uint32_t r = 0; r < m_bst.GetAnzDS(); ++r) {
            m_counter = std::max(m_counter, uint32_t(AtoL(m_bst.fieldOf(r, bId))) + 1);
            if (!m_bst.isDeleted(r))
                m_bstRecords.emplace(subKey(unsigned(AtoL(m_bst.fieldOf(r, bTyp))), unsigned(AtoL(m_bst.fieldOf(r, bNr)))), r);
        }
        const uint16_t sId = fieldNumber(m_blk, "OBJECTID");
        const uint16_t sTyp = fieldNumber(m_blk, "SUBBLKTYP");
        const uint16_t sNr = blockNumberField(m_blk);
        for (uint32_t r = 0; r < m_blk.GetAnzDS(); ++r) {
            m_counter = std::max(m_counter, uint32_t(AtoL(m_blk.fieldOf(r, sId))) + 1);
            if (m_blk.isDeleted(r))
                continue;
            const std::string key = subKey(unsigned(AtoL(m_blk.fieldOf(r, sTyp))), unsigned(AtoL(m_blk.fieldOf(r, sNr))));
            // A record the import could not read is kept with its block
            // record; it is not the program's to remove.
            if (m_unread.count(r))
                m_kept.insert(key);
            m_blkRecords.emplace(key, r);
        }
        offerDeletedMemos(m_bst, { "SUBBLOCKS" });
        offerDeletedMemos(m_blk, { "MC5CODE", "SSBPART", "ADDINFO" });
    }

    // The memos of deleted records take the new memos of this save, so that
    // the memo files do not grow with every block that leaves and returns.
    static void offerDeletedMemos(CDBASEDatei& table, std::initializer_list<const char*> fields)
    {
        std::vector<uint32_t> unused;
        std::vector<uint32_t> inUse;
        for (const char* name : fields) {
            const uint16_t f = fieldNumber(table, name);
            if (f == CDBASEDatei::kNoField)
                continue;
            for (uint32_t r = 0; r < table.GetAnzDS(); ++r) {
                const long block = AtoL(table.fieldOf(r, f));
                if (block > 0 && block <= long(0xFFFFFFFFu))
                    (table.isDeleted(r) ? unused : inUse).push_back(uint32_t(block));
            }
        }
        table.MemoReuse(unused, inUse);
    }

    bool writeBlock(uint8_t listType, const ProjectBlock& block, uint32_t id);
    // A memo field's new contents; the memo it pointed at is reused when
    // they fit it.
    bool memo(CDBASEDatei& table, const uint8_t* data, size_t length, std::string& field, long old = 0)
    {
        if (length == 0) {
            field = rightAligned(0, 10);
            return true;
        }
        const uint32_t block = old > 0 && old <= long(0xFFFFFFFFu)
            ? table.MemoReplaceDataB(uint32_t(old), std::span<const uint8_t>(data, length))
            : table.MemoAddDataB(std::span<const uint8_t>(data, length));
        field = rightAligned(block, 10);
        return block != 0;
    }

    fs::path m_folder;
    const std::set<uint32_t>& m_unread; // SUBBLK records the import could not read
    std::set<std::string> m_kept; // their sub-block keys
    ProjectObserver& m_observer;
    CDBASEDatei m_bst;
    CDBASEDatei m_blk;
    uint32_t m_counter = 1;
    std::map<std::string, uint32_t> m_bstRecords; // TYP + NUMMER -> record
    std::map<std::string, uint32_t> m_blkRecords; // SUBBLKTYP + BLKNUMBER -> record
    std::set<std::string> m_present; // sub-block keys of the program's blocks
    std::set<std::string> m_added; // sub-block keys that got a new record in this save
};

bool BlockTableWriter::writeBlock(uint8_t listType, const ProjectBlock& block, uint32_t id)
{
    const std::string name = projectBlockName(listType, block.number);
    auto refuse = [&](StoreMessageId why) {
        m_observer.report({ why, { name } });
        return false;
    };
    const std::vector<uint8_t>& image = block.image;
    const std::optional<S7BSTKopf> head = ReadMc7Header(image);
    if (!head || !HasMc7Signature(image))
        return refuse(StoreMessageId::BlockImageTooShort);
    // The import takes no longer block; it would not come back.
    if (image.size() > kMaxS7BlockImage)
        return refuse(StoreMessageId::BlockTooLong);
    const S7BSTKopf& h = *head;
    // Blocks without the flag of a complete image are not stored.
    if (!(h.Flag[1] & 1))
        return refuse(StoreMessageId::BlockNotWritten);
    const uint32_t total = h.GesLen.value();
    const uint16_t ssb = h.SSBLen.value();
    const uint16_t add = h.ADDLen.value();
    const uint16_t code = h.MC7Len.value();
    if (kMc7HeaderSize + code + ssb + add > image.size())
        return refuse(StoreMessageId::BlockImageTooShort);
    // The sub-block type: the image's type byte when it belongs to the list,
    // else the list's own, so that the block comes back into its list.
    const unsigned subType = SubBlockTypeMap(h.Typ) == listType ? h.Typ : SubBlockTypeOf(listType);
    if (subType == 0)
        return refuse(StoreMessageId::BlockNotWritten);

    const std::string key = subKey(subType, block.number);
    struct MemoPart
    {
        const char* field;
        const uint8_t* data;
        size_t length;
    };
    const uint8_t* body = image.data() + kMc7HeaderSize;
    const MemoPart memos[3] = { { "MC5CODE", body, code }, { "SSBPART", body + code, ssb },
        { "ADDINFO", body + code + ssb, add } };
    // The fields the image gives.
    struct Derived
    {
        const char* field;
        std::string text;
    };
    const Derived derived[] = {
        { "BLKTOTLEN", rightAligned(total, 11) },
        { "MC5LEN", rightAligned(code, 11) },
        { "SSBLEN", rightAligned(ssb, 11) },
        { "ADDLEN", rightAligned(add, 11) },
        { "LOCDATALEN", rightAligned(h.NameLen.value(), 5) },
    };
    const std::string stamps[2] = { std::string(std::begin(h.ErzDatum), std::end(h.ErzDatum)),
        std::string(std::begin(h.AendDatum), std::end(h.AendDatum)) };
    // The block's name goes with it; author and family of a record that is
    // there already stay as they are.
    std::string blockName(block.secondName.substr(0, 8));
    blockName.resize(8, '\0');

    auto found = m_blkRecords.find(key);
    std::vector<FieldValue> values;
    if (found == m_blkRecords.end()) {
        std::string memoFields[3];
        for (int i = 0; i < 3; ++i) {
            if (!memo(m_blk, memos[i].data, memos[i].length, memoFields[i])) {
                m_observer.report(m_blk.lastMessage());
                return false;
            }
        }
        if (!m_blk.DBASEAddData() || !m_blk.DBASESetData(rightAligned(id, 11), fieldNumber(m_blk, "OBJECTID"))) {
            m_observer.report(m_blk.lastMessage());
            return false;
        }
        found = m_blkRecords.emplace(key, m_blk.GetAktDSNr()).first;
        m_added.insert(key);
        values = {
            { "BLKLANG", "00001" },
            { "SUBBLKTYP", zeroFilled(subType, 5) },
            { blockNumberFieldName(m_blk), zeroFilled(block.number, 5) },
            { "ATTRIBUTE", rightAligned(1, 3) },
            { "AGRESERVED", rightAligned(1, 3) },
            { "TIMESTAMP1", stamps[0] },
            { "TIMESTAMP2", stamps[1] },
            { "PASSWORD", rightAligned(0, 11) },
            { "VERSION", rightAligned(1, 3) },
            { "RESERVED1", rightAligned(0, 3) },
            { "CHECKSUM", rightAligned(0, 5) },
            { "CPUTYPE", rightAligned(0, 11) },
            { "RESERVED2", rightAligned(0, 11) },
            { "USERNAME", zeroBytes(8) },
            { "BLOCKFNAME", zeroBytes(8) },
            { "BLOCKNAME", blockName },
        };
        for (const Derived& d : derived)
            values.push_back({ d.field, d.text });
        for (int i = 0; i < 3; ++i)
            values.push_back({ memos[i].field, memoFields[i] });
    } else {
        // A record that is there already gets only what changed: a memo
        // whose bytes are the same keeps its block, and the fields that the
        // image does not give (language, attributes, password, version)
        // stay as the record holds them.
        const uint32_t record = found->second;
        auto stored = [&](const char* field) {
            const uint16_t n = fieldNumber(m_blk, field);
            return n == CDBASEDatei::kNoField ? std::string() : m_blk.fieldOf(record, n);
        };
        std::vector<FieldValue> wanted = { { "TIMESTAMP1", stamps[0] }, { "TIMESTAMP2", stamps[1] } };
        for (const Derived& d : derived)
            wanted.push_back({ d.field, d.text });
        values = changedFields(m_blk, record, wanted);
        bool codeChanged = false;
        for (int i = 0; i < 3; ++i) {
            const long pointer = AtoL(stored(memos[i].field));
            std::vector<uint8_t> old;
            if (pointer > 0 && m_blk.memoOpen())
                m_blk.MemoCopyData(old, uint32_t(pointer));
            m_blk.clearMessage();
            const bool same = pointer > 0 ? std::equal(old.begin(), old.end(), memos[i].data, memos[i].data + memos[i].length)
                                          : memos[i].length == 0;
            if (same)
                continue;
            std::string field;
            if (!memo(m_blk, memos[i].data, memos[i].length, field, pointer)) {
                m_observer.report(m_blk.lastMessage());
                return false;
            }
            // A memo rewritten in its own blocks keeps the field as it is.
            if (AtoL(field) != pointer)
                values.push_back({ memos[i].field, field });
            codeChanged = codeChanged || i == 0;
        }
        // The checksum of the old code does not hold for the new one.
        if (codeChanged && AtoL(stored("CHECKSUM")) != 0)
            values.push_back({ "CHECKSUM", rightAligned(0, 5) });
        if (!block.secondName.empty() && stored("BLOCKNAME") != blockName)
            values.push_back({ "BLOCKNAME", blockName });
        m_blk.setCurrent(record);
    }
    if (!values.empty() && !writeFields(m_blk, values)) {
        m_observer.report(m_blk.lastMessage());
        return false;
    }
    if (!IsBausteinType(subType))
        return true;

    // The block record with the list of its sub-blocks: those the program
    // holds (a pre-header or comment that left it has a record that is
    // marked deleted at the end of the save).
    // A block record that is there already changes only when one of its
    // sub-blocks got a record of its own in this save or leaves it.
    if (const auto bst = m_bstRecords.find(key); bst != m_bstRecords.end()) {
        bool changed = false;
        for (auto [type, record] : candidatePairs(subType)) {
            const std::string pairKey = subKey(type, block.number);
            changed = changed || m_added.count(pairKey)
                || (m_blkRecords.count(pairKey) && !m_present.count(pairKey) && !m_kept.count(pairKey));
        }
        if (!changed)
            return true;
    }
    ByteWriter pairs;
    for (auto [type, record] : candidatePairs(subType)) {
        const std::string pairKey = subKey(type, block.number);
        const auto it = m_blkRecords.find(pairKey);
        if (it == m_blkRecords.end() || (!m_present.count(pairKey) && !m_kept.count(pairKey)))
            continue;
        pairs.le32(type);
        pairs.le32(it->second + 1);
    }
    std::string pairsMemo;
    const auto existing = m_bstRecords.find(key);
    const long oldPairs = existing == m_bstRecords.end()
        ? 0
        : AtoL(m_bst.fieldOf(existing->second, fieldNumber(m_bst, "SUBBLOCKS")));
    if (!memo(m_bst, pairs.buffer().data(), pairs.size(), pairsMemo, oldPairs)) {
        m_observer.report(m_bst.lastMessage());
        return false;
    }
    std::vector<FieldValue> record = {
        { "TYP", zeroFilled(subType, 5) },
        { "NUMMER", zeroFilled(block.number, 5) },
        { "SUBBLOCKS", pairsMemo },
    };
    const auto bst = m_bstRecords.find(key);
    if (bst == m_bstRecords.end()) {
        if (!m_bst.DBASEAddData() || !m_bst.DBASESetData(zeroFilled(id, 11), fieldNumber(m_bst, "ID"))) {
            m_observer.report(m_bst.lastMessage());
            return false;
        }
        m_bstRecords.emplace(key, m_bst.GetAktDSNr());
        record.push_back({ "ATTRIBS", zeroBytes(40) });
        record.push_back({ "LINKS", rightAligned(0, 11) });
        record.push_back({ "UDA", blanks(10) });
    } else {
        m_bst.setCurrent(bst->second);
    }
    if (!writeFields(m_bst, record)) {
        m_observer.report(m_bst.lastMessage());
        return false;
    }
    return true;
}

int BlockTableWriter::writeGroup(const ProjectProgram& program, uint8_t mainType)
{
    int failures = 0;
    const ProjectBlockList* main = program.find(mainType);
    // The ids of the group's blocks: a block in the tables keeps its id, a
    // new one gets the next; the pre-header and comment of a block carry the
    // id of their block.
    std::map<uint16_t, uint32_t> ids;
    const unsigned mainSub = SubBlockTypeOf(mainType);
    if (main) {
        for (const ProjectBlock& b : main->blocks) {
            const auto it = m_bstRecords.find(subKey(mainSub, b.number));
            ids[b.number] = it != m_bstRecords.end()
                ? uint32_t(AtoL(m_bst.fieldOf(it->second, fieldNumber(m_bst, "ID"))))
                : m_counter++;
        }
    }
    for (uint8_t type : groupOrder(mainType)) {
        const ProjectBlockList* list = program.find(type);
        if (!list)
            continue;
        for (const ProjectBlock& b : list->blocks) {
            m_observer.pump();
            const unsigned sub = SubBlockTypeOf(type);
            m_present.insert(subKey(sub, b.number));
            auto id = ids.find(b.number);
            if (id == ids.end())
                id = ids.emplace(b.number, m_counter++).first;
            if (!writeBlock(type, b, id->second))
                ++failures;
        }
    }
    return failures;
}

// The SDBs of the program whose image leaves no room for the file form of
// the system-data container are sub-blocks of the block container, as
// STEP 7 may keep them, and go there as they are; the others go to the
// system-data container (CopyBstSDB). The sub-block record of an SDB that
// left the program is removed with the others.
int BlockTableWriter::writeSdbSubBlocks(const ProjectProgram& program)
{
    const ProjectBlockList* sdbs = program.find(247);
    if (!sdbs)
        return 0;
    int failures = 0;
    const unsigned sub = SubBlockTypeOf(247);
    for (const ProjectBlock& b : sdbs->blocks) {
        const std::string key = subKey(sub, b.number);
        m_present.insert(key);
        if (!IsSdbSubBlockOnly(b.image))
            continue;
        m_observer.pump();
        const auto it = m_bstRecords.find(key);
        const uint32_t id
            = it != m_bstRecords.end() ? uint32_t(AtoL(m_bst.fieldOf(it->second, fieldNumber(m_bst, "ID")))) : m_counter++;
        if (!writeBlock(247, b, id))
            ++failures;
    }
    return failures;
}

int BlockTableWriter::markRemoved()
{
    int failures = 0;
    auto sweep = [&](CDBASEDatei& table, std::map<std::string, uint32_t>& records) {
        for (const auto& [key, record] : records) {
            const unsigned sub = unsigned(AtoL(key.substr(0, 5)));
            if (!writtenToBlockTables(SubBlockTypeMap(sub)) || m_present.count(key) || m_kept.count(key))
                continue;
            if (!table.setCurrent(record) || !table.DBASEDeleteData()) {
                m_observer.report(table.lastMessage());
                ++failures;
            }
        }
    };
    sweep(m_blk, m_blkRecords);
    sweep(m_bst, m_bstRecords);
    return failures;
}

} // namespace

int CopyBstS7(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer)
{
    const fs::path folder = inProject(state.ProjectFolder, { "OMBSTX", "OFFLINE", state.OfflineContainerName });
    BlockTableWriter writer(folder, state.unreadRecords, observer);
    if (!writer.open()) {
        int blocks = 0;
        for (const ProjectBlockList& l : program.lists)
            for (const ProjectBlock& b : l.blocks)
                blocks += writtenToBlockTables(l.type) && (l.type != 247 || IsSdbSubBlockOnly(b.image)) ? 1 : 0;
        return std::max(blocks, 1);
    }
    const fs::path idFile = platform::resolveComponent(folder, "baustein.id");
    std::string idBytes;
    if (platform::readWholeFile(storeReadPath(idFile), idBytes) && idBytes.size() >= 4)
        writer.startCounter(loadLe32(reinterpret_cast<const uint8_t*>(idBytes.data())));

    int failures = 0;
    uint32_t position = 0;
    for (const ProjectBlockList& list : program.lists) {
        observer.progress(uint32_t(program.lists.size()), ++position);
        const auto order = groupOrder(list.type);
        if (!order.empty() && order.back() == list.type)
            failures += writer.writeGroup(program, list.type);
    }
    // Companion lists whose block list is missing.
    for (uint8_t main : { 1, 8, 16, 244, 250, 253 }) {
        if (!program.find(main)) {
            ProjectProgram orphans;
            for (uint8_t t : groupOrder(main)) {
                if (const ProjectBlockList* l = program.find(t))
                    orphans.lists.push_back(*l);
            }
            if (!orphans.lists.empty())
                failures += writer.writeGroup(orphans, main);
        }
    }
    failures += writer.writeSdbSubBlocks(program);
    failures += writer.markRemoved();
    failures += writer.close();

    uint8_t next[4];
    storeLe32(next, writer.counter());
    const auto written = writeStoreFile(idFile, std::span<const uint8_t>(next, 4));
    if (!written) {
        observer.report({ StoreMessageId::WriteFailed, { platform::toStoredPath(idFile), written.error } });
        ++failures;
    }
    return failures;
}

} // namespace tarlon::step7

namespace tarlon::step7 {

namespace {

// The link of a system-data container to the program it belongs to (the
// id of the program's block container).
std::vector<FieldValue> sdbContainerLink(uint32_t sdbContainer, uint32_t program)
{
    return {
        { "SOT", rightAligned(kTypeSdbContainer, 11) },
        { "SOI", rightAligned(sdbContainer, 11) },
        { "TUT", rightAligned(0, 11) },
        { "TUI", rightAligned(0, 11) },
        { "TOT", rightAligned(kTypeProgram, 11) },
        { "TOI", rightAligned(program, 11) },
        { "RID", rightAligned(29, 11) },
    };
}

} // namespace

int CopyBstSDB(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer)
{
    const fs::path sdbRoot = inProject(state.ProjectFolder, { "SDB" });
    const std::string& s = state.SdbContainerName;
    const fs::path container = platform::resolveComponent(sdbRoot, s);
    int failures = 0;
    auto failed = [&](const CDBASEDatei& t) {
        if (!t.lastMessage().empty())
            observer.report(t.lastMessage());
        ++failures;
    };
    const uint32_t containerId = containerNumber(s);

    // The system-data object table lists the container.
    {
        CDBASEDatei objects;
        const TableOpen how = openOrCreate(objects, platform::resolveComponent(sdbRoot, kSdbObjectTable.fileName), kSdbObjectTable);
        if (how == TableOpen::Failed) {
            failed(objects);
        } else {
            const uint16_t idField = fieldNumber(objects, "ID");
            bool listed = false;
            for (uint32_t r = 0; r < objects.GetAnzDS() && !listed; ++r)
                listed = !objects.isDeleted(r) && uint32_t(AtoL(objects.fieldOf(r, idField))) == containerId;
            if (!listed
                && !(objects.DBASEAddData()
                    && writeFields(objects,
                        { { "ID", zeroFilled(containerId, 11) }, { "SDBHNAME", paddedText("Systemdaten", 24) },
                            { "MLFB", blanks(20) }, { "LASTID", zeroFilled(1, 11) } })))
                failed(objects);
            if (!objects.DBASEClose())
                failed(objects);
        }
    }
    // The container link to the program, unless the container has it.
    {
        CDBASEDatei link;
        const fs::path path = platform::resolveComponent(inProject(container, { "LINK" }), s + ".DBF");
        const TableOpen how = openOrCreate(link, path, kSdbLinkTable);
        bool linked = false;
        if (how != TableOpen::Failed) {
            const uint16_t toi = fieldNumber(link, "TOI");
            for (uint32_t r = 0; r < link.GetAnzDS() && !linked; ++r)
                linked = !link.isDeleted(r) && AtoL(link.fieldOf(r, toi)) == long(state.ContainerId);
        }
        if (how == TableOpen::Failed)
            failed(link);
        else if (!linked && !(link.DBASEAddData() && writeFields(link, sdbContainerLink(containerId, state.ContainerId))))
            failed(link);
        if (how != TableOpen::Failed && !link.DBASEClose())
            failed(link);
    }

    CDBASEDatei list;
    const fs::path listPath = platform::resolveComponent(inProject(container, { "LIST" }), s + ".DBF");
    if (openOrCreate(list, listPath, kSdbListTable) == TableOpen::Failed) {
        failed(list);
        const ProjectBlockList* sdbs = program.find(247);
        return failures + (sdbs ? int(sdbs->blocks.size()) : 0);
    }
    const uint16_t idField = fieldNumber(list, "ID");
    const uint16_t numberField = fieldNumber(list, "NUMBER");
    uint32_t nextId = 1;
    std::map<uint32_t, uint32_t> byNumber; // SDB number -> record
    std::map<uint32_t, uint32_t> byId; // id -> record
    for (uint32_t r = 0; r < list.GetAnzDS(); ++r) {
        const uint32_t id = uint32_t(AtoL(list.fieldOf(r, idField)));
        nextId = std::max(nextId, id + 1);
        if (list.isDeleted(r))
            continue;
        byNumber.emplace(uint32_t(AtoL(list.fieldOf(r, numberField))), r);
        byId.emplace(id, r);
    }

    std::set<uint32_t> present;
    if (const ProjectBlockList* sdbs = program.find(247)) {
        for (const ProjectBlock& b : sdbs->blocks) {
            observer.pump();
            present.insert(b.number);
            // An SDB that only a block container can hold went there.
            if (IsSdbSubBlockOnly(b.image))
                continue;
            const std::string name = projectBlockName(247, b.number);
            StoreMessage why;
            const auto file = pgFileFromImage(b.image, name, why);
            if (!file) {
                observer.report(why);
                ++failures;
                continue;
            }
            // A listed SDB keeps its id; a new one gets an id above all.
            const auto listed = byNumber.find(b.number);
            const uint32_t id = listed != byNumber.end() ? uint32_t(AtoL(list.fieldOf(listed->second, idField))) : nextId++;
            char hexName[16];
            std::snprintf(hexName, sizeof hexName, "%08X.PG", id);
            const fs::path pg = platform::resolveComponent(container, hexName);
            const auto written = writeStoreFile(pg, *file);
            if (!written) {
                observer.report({ StoreMessageId::WriteFailed, { platform::toStoredPath(pg), written.error } });
                ++failures;
            }
            const bool mc7 = HasMc7Signature(b.image);
            const std::string dates = imageDates(b.image);
            const uint8_t attribute = mc7 && b.image.size() > 3 ? b.image[3] : (b.image.size() > 6 ? b.image[6] : 0);
            std::vector<FieldValue> values = {
                { "ID", zeroFilled(id, 11) },
                { "NUMBER", zeroFilled(b.number, 11) },
                { "TYPE", zeroFilled(0, 11) },
                { "SIZE", zeroFilled(long(mc7 ? imageTotalLength(b.image) : b.image.size()), 11) },
                { "PRODUCER", "STEP 7  " },
                { "ATTRIBUTE", rightAligned(attribute, 11) },
                { "VERSION", rightAligned(0, 11) },
                { "TS1", dates.substr(0, 6) },
                { "TS2", dates.substr(6, 6) },
            };
            const auto record = byId.find(id);
            bool ok = true;
            if (record == byId.end()) {
                ok = list.DBASEAddData();
                byId.emplace(id, list.GetAktDSNr());
                byNumber.emplace(b.number, list.GetAktDSNr());
                values.push_back({ "SDBNAME", blanks(24) });
            } else {
                // A listed SDB's record changes only where the SDB did.
                list.setCurrent(record->second);
                values = changedFields(list, record->second, values);
            }
            if (!(ok && (values.empty() || writeFields(list, values))))
                failed(list);
        }
    }
    // SDBs that left the program: their records are marked deleted and their
    // files removed, so that they do not come back with the next import.
    for (const auto& [number, record] : byNumber) {
        if (present.count(number))
            continue;
        char hexName[16];
        std::snprintf(hexName, sizeof hexName, "%08X.PG", unsigned(AtoL(list.fieldOf(record, idField))));
        if (!list.setCurrent(record) || !list.DBASEDeleteData()) {
            failed(list);
            continue;
        }
        removeStoreFile(platform::resolveComponent(container, hexName));
    }
    if (!list.DBASEClose())
        failed(list);
    return failures;
}

int WriteS7Project(const fs::path& projectFile, const ProjectProgram& program, const ExportOptions& options,
    ProjectObserver& observer)
{
    const fs::path path = projectFile.empty() ? fs::path("NONAME.S7P") : projectFile;
    ProjectState& state = projectStateFor(path);
    state.ProjectFormat = options.saveAsV3 ? 2 : 3;
    if (state.OfflineContainerName.empty()) {
        state.OfflineContainerName = "00000001";
        state.ContainerId = 1;
    }
    int failures = 0;
    if (state.SdbContainerName.empty()) {
        // The program's own container, else a new one beside those of the
        // other programs.
        const SdbContainerSearch found = findSdbContainer(projectFolderOf(path), state.ContainerId);
        char name[16];
        std::snprintf(name, sizeof name, "%08X", found.highest + 1);
        state.SdbContainerName = found.name.empty() ? std::string(name) : found.name;
    }
    ErzVerzeichnis(state, path);
    // Every file goes beside its old version and all are put in place
    // together at the end: a save that fails to write or is killed leaves
    // the project as it was.
    SaveTransaction save(state.ProjectFolder);
    StoreMessage message;
    if (!WriteS7P(state, path, message)) {
        observer.report(message);
        ++failures;
    }
    failures += CopyBstS7(state, program, observer);
    failures += CopyBstSDB(state, program, observer);
    // A new page of the program names its symbol table.
    uint32_t symbolTable = 0;
    if (options.symbols)
        failures += WriteS7SymbolTable(state, *options.symbols, options.operandPrefixes, observer, &symbolTable);
    // The resource step runs last: the container record counts the blocks.
    failures += ErzLinks(state, program, observer, symbolTable);
    if (save.failed()) {
        save.abandon();
        observer.report({ StoreMessageId::ProjectNotSaved, { platform::toStoredPath(path) } });
        return 0;
    }
    if (const platform::WriteResult done = save.commit(); !done) {
        observer.report({ StoreMessageId::WriteFailed, { platform::toStoredPath(path), done.error } });
        observer.report({ StoreMessageId::ProjectNotSaved, { platform::toStoredPath(path) } });
        return 0;
    }
    if (failures > 0) {
        observer.report({ StoreMessageId::ExportIncomplete, { platform::toStoredPath(path), std::to_string(failures) } });
        return 0;
    }
    return 1;
}

} // namespace tarlon::step7
