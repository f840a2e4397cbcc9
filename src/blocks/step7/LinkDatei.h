#pragma once

// The link files of a STEP 7 project folder ("LINK.LNK", "HRS\LINKHRS.LNK",
// "LINKS.LNK" of a block container) relate the project's objects through
// entries of six 32-bit words. Layout, all integers little-endian:
//
//   0     identifier 0x4C494E4B ("KNIL" on disk), then 1
//   8     63 slots of two words; slot 0 = offset of the first page (512) and
//         of the first free page (0 without free pages), slot 1 = the last
//         page (STEP 7) or the end of the pages (1024 for one page)
//   512   pages of 512 bytes: the page's own offset (512 for the first;
//         older writers put 512 on every page), 0, number of entries, offset
//         of the next page (0 for the last), 20 entries of 24 bytes, 16 zero
//
// STEP 7 keeps its pages one behind the other up to the last page; a page
// it no longer needs goes onto the chain of free pages, which runs through
// their fourth words in any order and leaves the rest of their bytes as
// they were. The file is held in memory as it was read; entries go to the
// last page in use of the chain that starts at slot 0, a full page gets a
// successor at the end of the file, and free pages and pages of other
// chains stay as they are. A file whose pages cannot be followed whole is
// refused when it is opened, with the byte where they break; an entry that
// would leave the chain read back otherwise than with the new entry behind
// the old ones is refused. Closing writes the file back (through a
// temporary file) only when an entry was added.

#include "blocks/step7/StoreMessage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace tarlon::step7 {

struct DataElem
{
    std::array<uint32_t, 6> Data {};
    bool operator==(const DataElem&) const = default;
};

class CLinkDatei
{
public:
    static constexpr uint32_t kKennung = 0x4C494E4B;
    static constexpr uint32_t kPageLength = 512;
    static constexpr uint32_t kEntriesPerPage = 20;

    CLinkDatei() = default;
    ~CLinkDatei() = default; // nothing is written without LINKClose

    // Opens the file, or prepares a new one when it does not exist; 0 when
    // an existing file cannot be read, is no link file, is cut short (it
    // ends inside a page, or its pages lead beyond it), or its pages cannot
    // be followed (they lead where no page begins or back to a page).
    int LINKOpen(const std::filesystem::path& path);
    // Sets word 4 of the entry to the id and appends it unless an equal entry
    // (all six words) is already in the chain; 1 appended, 0 not.
    int LINKSetData(DataElem entry, uint32_t id);
    // The entries set from now on begin a page of their own (as STEP 7 puts
    // the entries of each program on its own page), unless the last page is
    // still empty.
    void LINKStartPage() { m_startPage = true; }
    // Writes the file back when something was added and closes it; 0 when
    // it was not open or the write failed.
    int LINKClose();
    // Forgets the file without writing.
    void Init();

    // Bytes of the file as read, at a position (Seek/Read).
    int Seek(uint32_t offset);
    int Read(void* buffer, uint16_t count);

    bool isOpen() const { return DateiIsOpen; }
    // The entries of the chain from slot 0.
    std::vector<DataElem> entries() const;
    // The entries of every page of the file, in file order (all chains).
    std::vector<DataElem> allEntries() const;
    // The same page by page.
    std::vector<std::vector<DataElem>> allPages() const;
    // The entries of the page at a file offset; empty when none lies there.
    std::vector<DataElem> pageEntries(uint64_t offset) const;
    // The file offset of the first page that holds an entry of the type and
    // id (words 3 and 4); nothing when no page does.
    std::optional<uint32_t> pageOf(uint32_t type, uint32_t id) const;
    const StoreMessage& lastMessage() const { return m_message; }

private:
    struct Page
    {
        uint32_t offset = 0;
        uint32_t count = 0;
    };
    // Where the pages cannot be followed, and how the message names it.
    struct Fault
    {
        uint64_t at = 0;
        StoreMessageId told = StoreMessageId::LinkPageMissing;
    };
    struct Chain
    {
        std::vector<Page> pages;
        std::optional<Fault> bad;
    };
    // The end of the pages that follow each other from slot 0 without a
    // chain, and whether slot 1 names the last of them (as STEP 7 writes it)
    // rather than the end.
    struct Run
    {
        uint64_t end = 0;
        bool namesLastPage = false;
    };
    Run run() const;
    Chain readChain() const;
    // The pages of the chain as far as it can be followed, counted as their
    // pages say.
    void followChain(Chain& c) const;
    std::vector<Page> chain() const;
    // The pages on the chain of free pages; a fault where it cannot be
    // followed.
    std::set<uint64_t> freePages(std::optional<Fault>* bad = nullptr) const;
    bool isPage(uint64_t offset) const;
    // A page in use: a page that is not on the chain of free pages.
    bool isUsedPage(uint64_t offset) const;
    // Why no page can be read at an offset a page or the header names.
    std::optional<Fault> pageFault(uint64_t offset) const;
    // The first place where the file is cut short or its pages cannot be
    // followed; nothing when the pages are whole.
    std::optional<Fault> firstBadPage() const;
    uint32_t word(uint64_t offset) const;
    void setWord(uint64_t offset, uint32_t value);

    bool DateiIsOpen = false;
    bool m_changed = false;
    bool m_new = false;
    bool m_startPage = false;
    std::filesystem::path m_path;
    std::vector<uint8_t> m_bytes;
    uint32_t m_position = 0;
    StoreMessage m_message;
};

} // namespace tarlon::step7
