#include "blocks/step7/LinkDatei.h"

#include "blocks/step7/SaveTransaction.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>

namespace tarlon::step7 {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kHeaderLength = 512;
constexpr uint32_t kEntryLength = 24;
constexpr uint32_t kEntriesAt = 16;
} // namespace

void CLinkDatei::Init()
{
    DateiIsOpen = false;
    m_changed = false;
    m_new = false;
    m_startPage = false;
    m_path.clear();
    m_bytes.clear();
    m_position = 0;
}

uint32_t CLinkDatei::word(uint64_t offset) const
{
    ByteReader r(m_bytes);
    r.seek(size_t(offset));
    const uint32_t value = r.le32();
    return r.ok() ? value : 0;
}

void CLinkDatei::setWord(uint64_t offset, uint32_t value)
{
    if (offset + 4 > m_bytes.size())
        m_bytes.resize(size_t(offset + 4), 0);
    storeLe32(m_bytes.data() + offset, value);
}

int CLinkDatei::LINKOpen(const fs::path& path)
{
    Init();
    m_message = {};
    const fs::path folder = path.parent_path();
    m_path = platform::resolveComponent(folder.empty() ? fs::path(".") : folder, path.filename().string());
    const SaveTransaction* save = SaveTransaction::current();
    if (save ? save->exists(m_path) : platform::entryExists(m_path)) {
        std::string bytes;
        const bool read = platform::readWholeFile(storeReadPath(m_path), bytes);
        // A file that cannot be read counts as damaged at its start, one too
        // short for its header at its end.
        const size_t damagedAt = !read ? 0 : bytes.size() < kHeaderLength ? bytes.size() : 0;
        if (!read || bytes.size() < kHeaderLength
            || loadLe32(reinterpret_cast<const uint8_t*>(bytes.data())) != kKennung) {
            m_message = { StoreMessageId::LinkFileDamaged,
                { platform::toStoredPath(m_path), std::to_string(damagedAt) } };
            return 0;
        }
        m_bytes.assign(bytes.begin(), bytes.end());
        if (const std::optional<Fault> bad = firstBadPage()) {
            m_bytes.clear();
            m_message = { bad->told, { platform::toStoredPath(m_path), std::to_string(bad->at) } };
            return 0;
        }
    } else {
        m_bytes.assign(kHeaderLength + kPageLength, 0);
        setWord(0, kKennung);
        setWord(4, 1);
        setWord(8, kHeaderLength);
        setWord(16, kHeaderLength + kPageLength);
        setWord(kHeaderLength, kPageLength);
        m_changed = true;
        m_new = true;
    }
    DateiIsOpen = true;
    return 1;
}

std::optional<CLinkDatei::Fault> CLinkDatei::firstBadPage() const
{
    // The file ends at a page boundary, the chain of free pages and the
    // chain from slot 0 can be followed whole.
    if (m_bytes.size() % kPageLength != 0)
        return Fault { m_bytes.size() - m_bytes.size() % kPageLength, StoreMessageId::LinkFileTruncated };
    std::optional<Fault> bad;
    freePages(&bad);
    return bad ? bad : readChain().bad;
}

bool CLinkDatei::isPage(uint64_t offset) const
{
    // A page's first word is its own offset, as STEP 7 writes it; older
    // writers put the page length there (the same for the first page).
    return offset >= kHeaderLength && offset % kPageLength == 0 && offset + kPageLength <= m_bytes.size()
        && (word(offset) == offset || word(offset) == kPageLength);
}

std::optional<CLinkDatei::Fault> CLinkDatei::pageFault(uint64_t offset) const
{
    if (isPage(offset))
        return std::nullopt;
    // A page boundary behind the end: the file lacks the page.
    const bool boundary = offset >= kHeaderLength && offset % kPageLength == 0;
    return Fault { offset, boundary && offset >= m_bytes.size() ? StoreMessageId::LinkFileTruncated : StoreMessageId::LinkPageMissing };
}

std::set<uint64_t> CLinkDatei::freePages(std::optional<Fault>* bad) const
{
    std::set<uint64_t> free;
    if (m_bytes.size() < kHeaderLength)
        return free;
    for (uint64_t next = word(12); next != 0; next = word(next + 12)) {
        std::optional<Fault> fault = pageFault(next);
        if (!fault && !free.insert(next).second)
            fault = Fault { next, StoreMessageId::LinkPageLoop };
        if (fault) {
            if (bad)
                *bad = fault;
            break;
        }
    }
    return free;
}

bool CLinkDatei::isUsedPage(uint64_t offset) const
{
    return isPage(offset) && !freePages().contains(offset);
}

CLinkDatei::Run CLinkDatei::run() const
{
    // Slot 1 names the last page when a page headed by its own offset lies
    // there (STEP 7); otherwise it is where the pages end.
    const uint64_t slot1 = word(16);
    if (slot1 > kHeaderLength && isPage(slot1) && word(slot1) == slot1)
        return { slot1 + kPageLength, true };
    return { slot1, false };
}

void CLinkDatei::followChain(Chain& c) const
{
    const std::set<uint64_t> free = freePages();
    std::set<uint64_t> seen;
    const auto take = [&](uint64_t offset) {
        if (std::optional<Fault> fault = pageFault(offset)) {
            c.bad = fault;
            return false;
        }
        if (free.contains(offset)) {
            c.bad = Fault { offset, StoreMessageId::LinkPageMissing };
            return false;
        }
        if (!seen.insert(offset).second) {
            c.bad = Fault { offset, StoreMessageId::LinkPageLoop };
            return false;
        }
        c.pages.push_back({ uint32_t(offset), word(offset + 8) });
        return true;
    };
    // The pages that hang on a page by their successor words, each once,
    // none before `from`.
    const auto follow = [&](uint64_t page, uint64_t from) {
        for (uint64_t next = word(page + 12); next != 0; next = word(next + 12)) {
            if (next < from) {
                c.bad = Fault { next, seen.contains(next) ? StoreMessageId::LinkPageLoop : StoreMessageId::LinkPageMissing };
                return;
            }
            if (!take(next))
                return;
        }
    };
    const uint64_t first = word(8);
    if (!take(first))
        return;
    const uint64_t end = run().end;
    if (word(first + 12) != 0 || end <= first + kPageLength) {
        follow(first, kHeaderLength);
        return;
    }
    // Files whose pages follow each other without a chain: slot 1 tells
    // where they end, and it must lie inside the file. A page of the run
    // leads nowhere or to the next page of the run in use; free pages
    // between are passed over, and pages added behind the run hang on its
    // last page.
    if (end % kPageLength != 0 || end > m_bytes.size()) {
        c.bad = Fault { 16, StoreMessageId::LinkEndBeyondFile };
        return;
    }
    for (uint64_t at = first + kPageLength; at < end; at += kPageLength) {
        if (free.contains(at))
            continue;
        const uint64_t before = c.pages.back().offset;
        const uint32_t next = word(before + 12);
        if (next != 0 && next != at) {
            c.bad = Fault { before, StoreMessageId::LinkRunBroken };
            return;
        }
        if (!take(at))
            return;
    }
    follow(c.pages.back().offset, end);
}

CLinkDatei::Chain CLinkDatei::readChain() const
{
    Chain c;
    if (m_bytes.size() <= kHeaderLength)
        return c; // the header alone: no entries yet
    followChain(c);
    if (c.pages.empty())
        return c;
    // A first page that counts more than it can hold counts the entries of
    // all pages.
    if (c.pages[0].count > kEntriesPerPage) {
        uint32_t total = c.pages[0].count;
        for (Page& p : c.pages) {
            p.count = std::min(total, kEntriesPerPage);
            total -= p.count;
        }
    }
    for (Page& p : c.pages)
        p.count = std::min(p.count, kEntriesPerPage);
    return c;
}

std::vector<CLinkDatei::Page> CLinkDatei::chain() const
{
    return readChain().pages;
}

std::vector<DataElem> CLinkDatei::pageEntries(uint64_t offset) const
{
    std::vector<DataElem> out;
    if (!isUsedPage(offset))
        return out;
    const uint32_t count = std::min(word(offset + 8), kEntriesPerPage);
    for (uint32_t i = 0; i < count; ++i) {
        DataElem e;
        for (int w = 0; w < 6; ++w)
            e.Data[size_t(w)] = word(offset + kEntriesAt + uint64_t(i) * kEntryLength + 4u * uint32_t(w));
        out.push_back(e);
    }
    return out;
}

std::vector<DataElem> CLinkDatei::entries() const
{
    std::vector<DataElem> out;
    for (const Page& p : chain()) {
        for (uint32_t i = 0; i < p.count; ++i) {
            DataElem e;
            for (int w = 0; w < 6; ++w)
                e.Data[size_t(w)] = word(uint64_t(p.offset) + kEntriesAt + uint64_t(i) * kEntryLength + 4u * uint32_t(w));
            out.push_back(e);
        }
    }
    return out;
}

std::vector<std::vector<DataElem>> CLinkDatei::allPages() const
{
    std::vector<std::vector<DataElem>> out;
    const std::set<uint64_t> free = freePages();
    for (uint64_t offset = kHeaderLength; offset + kPageLength <= m_bytes.size(); offset += kPageLength) {
        if (isPage(offset) && !free.contains(offset))
            out.push_back(pageEntries(offset));
    }
    return out;
}

std::optional<uint32_t> CLinkDatei::pageOf(uint32_t type, uint32_t id) const
{
    for (uint64_t offset = kHeaderLength; offset + kPageLength <= m_bytes.size(); offset += kPageLength) {
        for (const DataElem& e : pageEntries(offset)) {
            if (e.Data[2] == type && e.Data[3] == id)
                return uint32_t(offset);
        }
    }
    return std::nullopt;
}

std::vector<DataElem> CLinkDatei::allEntries() const
{
    std::vector<DataElem> out;
    for (const std::vector<DataElem>& page : allPages())
        out.insert(out.end(), page.begin(), page.end());
    return out;
}

int CLinkDatei::LINKSetData(DataElem entry, uint32_t id)
{
    if (!DateiIsOpen)
        return 0;
    entry.Data[3] = id;
    const auto present = entries();
    if (std::find(present.begin(), present.end(), entry) != present.end())
        return 0;
    std::vector<uint8_t> before = m_bytes;
    std::vector<Page> pages = chain();
    if (pages.empty()) {
        // No usable first page: start the chain at the end of the file.
        const uint32_t at = uint32_t(std::max<size_t>(kHeaderLength, (m_bytes.size() + kPageLength - 1) / kPageLength * kPageLength));
        m_bytes.resize(at + kPageLength, 0);
        std::fill(m_bytes.begin() + at, m_bytes.begin() + at + kPageLength, 0);
        setWord(at, at);
        setWord(8, at);
        setWord(16, at + kPageLength);
        pages.push_back({ at, 0 });
    }
    Page last = pages.back();
    if (last.count >= kEntriesPerPage || (m_startPage && last.count > 0)) {
        // The new page goes behind the last page of the file; the free
        // pages stay on their chain as they are.
        const uint32_t at = uint32_t((m_bytes.size() + kPageLength - 1) / kPageLength * kPageLength);
        const Run runBefore = run();
        const bool continuesRun = word(uint64_t(pages[0].offset) + 12) == 0 && at == runBefore.end;
        m_bytes.resize(at + kPageLength, 0);
        setWord(at, at);
        if (continuesRun && runBefore.namesLastPage) {
            // STEP 7's pages follow each other up to the last one that slot
            // 1 names: the new page becomes that last page.
            setWord(16, at);
        } else {
            // Slot 1 follows the end of the pages; in a file whose pages run
            // one behind the other without a chain it grows only when the
            // new page continues the run (else the run would take in what
            // lies between).
            setWord(uint64_t(last.offset) + 12, at);
            if (word(uint64_t(pages[0].offset) + 12) != 0 || continuesRun)
                setWord(16, std::max(word(16), at + kPageLength));
        }
        last = { at, 0 };
    }
    // Each page counts its own entries from now on.
    if (word(uint64_t(pages[0].offset) + 8) > kEntriesPerPage) {
        for (const Page& p : pages)
            setWord(uint64_t(p.offset) + 8, p.count);
    }
    const uint64_t at = uint64_t(last.offset) + kEntriesAt + uint64_t(last.count) * kEntryLength;
    for (int w = 0; w < 6; ++w)
        setWord(at + 4u * uint32_t(w), entry.Data[size_t(w)]);
    setWord(uint64_t(last.offset) + 8, last.count + 1);
    // The chain read back holds every entry it held and the new one behind
    // them; otherwise the file is left as it was.
    std::vector<DataElem> expected = present;
    expected.push_back(entry);
    if (entries() != expected) {
        m_bytes = std::move(before);
        m_message = { StoreMessageId::LinkFileDamaged, { platform::toStoredPath(m_path), std::to_string(last.offset) } };
        return 0;
    }
    m_changed = true;
    m_startPage = false;
    return 1;
}

int CLinkDatei::LINKClose()
{
    if (!DateiIsOpen)
        return 0;
    int result = 1;
    if (m_changed) {
        // Pages without entries at the end of a new file are not written
        // (a new file without entries is its header alone).
        std::vector<uint8_t> bytes = m_bytes;
        while (m_new && bytes.size() > kHeaderLength && bytes.size() % kPageLength == 0
            && loadLe32(bytes.data() + bytes.size() - kPageLength + 8) == 0
            && (loadLe32(bytes.data() + bytes.size() - kPageLength) == kPageLength
                || loadLe32(bytes.data() + bytes.size() - kPageLength) == bytes.size() - kPageLength)) {
            bool referenced = false;
            const uint32_t offset = uint32_t(bytes.size() - kPageLength);
            for (uint64_t p = kHeaderLength; p + kPageLength < bytes.size(); p += kPageLength)
                referenced = referenced || loadLe32(bytes.data() + p + 12) == offset;
            if (referenced)
                break;
            bytes.resize(bytes.size() - kPageLength);
        }
        const auto written = writeStoreFile(m_path, bytes);
        if (!written) {
            m_message = { StoreMessageId::WriteFailed, { platform::toStoredPath(m_path), written.error } };
            result = 0;
        }
    }
    Init();
    return result;
}

int CLinkDatei::Seek(uint32_t offset)
{
    if (!DateiIsOpen)
        return 0;
    m_position = offset;
    return 1;
}

int CLinkDatei::Read(void* buffer, uint16_t count)
{
    if (!DateiIsOpen)
        return 0;
    ByteReader r(m_bytes);
    if (!r.seek(m_position) || !r.require(count)) {
        std::memset(buffer, 0, count);
        m_position = uint32_t(m_bytes.size());
        return 0;
    }
    r.bytes(buffer, count);
    m_position = uint32_t(r.position());
    return 1;
}

} // namespace tarlon::step7
