#pragma once

// Helpers of the STEP 7 store tests: raw bytes of files and a walk through
// the B-tree of an MDX tag.

#include "platform/ByteOrder.h"
#include "support/TestEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::test {

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& p)
{
    const std::string s = readFile(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    writeFile(p, std::string(bytes.begin(), bytes.end()));
}

struct MdxEntry
{
    uint32_t record = 0; // 1-based
    std::vector<uint8_t> key;
};

// Walks the tree of tag number `tag` of an MDX file from its root and
// returns the leaf entries in order; pages are told apart as dBASE does: an
// inner page has a non-zero pointer behind its last key. Every block a page
// uses is collected in `pagesSeen` (to check that pages do not overlap).
inline bool walkMdxTag(const std::vector<uint8_t>& mdx, int tag, std::vector<MdxEntry>& out,
    std::vector<uint32_t>* pagesSeen = nullptr, int depth = 0, uint32_t page = 0)
{
    const uint32_t pageLength = loadLe16(mdx.data() + 22);
    const uint8_t* entry = mdx.data() + 544 + 32 * tag;
    const uint32_t headBlock = loadLe32(entry);
    const uint8_t* head = mdx.data() + size_t(headBlock) * 512;
    const uint16_t keyLength = loadLe16(head + 12);
    const uint16_t entryLength = loadLe16(head + 18);
    if (depth == 0)
        page = loadLe32(head);
    if (depth > 8 || size_t(page) * 512 + pageLength > mdx.size())
        return false;
    if (pagesSeen)
        pagesSeen->push_back(page);
    const uint8_t* p = mdx.data() + size_t(page) * 512;
    const uint32_t count = loadLe32(p);
    const size_t nextAt = 8 + size_t(count) * entryLength;
    const bool inner = nextAt + 4 <= pageLength && loadLe32(p + nextAt) != 0;
    const uint32_t entries = inner ? count + 1 : count;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = p + 8 + size_t(i) * entryLength;
        if (inner) {
            if (!walkMdxTag(mdx, tag, out, pagesSeen, depth + 1, loadLe32(e)))
                return false;
        } else {
            out.push_back({ loadLe32(e), std::vector<uint8_t>(e + 4, e + 4 + keyLength) });
        }
    }
    return true;
}

} // namespace tarlon::test
