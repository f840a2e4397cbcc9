#include "IndependentReader.h"

#include "blocks/step7/DBASEDatei.h"
#include "platform/Process.h"
#include "support/TestEnvironment.h"

#include <charconv>
#include <cstdio>

namespace tarlon::test {

namespace fs = std::filesystem;

bool independentReaderAvailable()
{
    static const bool available = fs::exists("/usr/bin/python3")
        && platform::runProgram("/usr/bin/python3", { "-c", "import dbfread" }) == 0;
    return available;
}

std::string dumpWithIndependentReader(const std::vector<fs::path>& tables, std::string& error)
{
    TempDir dir;
    const fs::path out = dir / "dump.txt";
    std::vector<std::string> args = { TARLON_DBF_DUMP_SCRIPT, out.string() };
    for (const fs::path& t : tables)
        args.push_back(t.string());
    const int rc = platform::runProgram("/usr/bin/python3", args);
    if (rc != 0) {
        error = "dbfread ended with " + std::to_string(rc);
        return {};
    }
    return readFile(out);
}

static std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

static std::string trimmed(std::string s, const char* chars)
{
    const size_t end = s.find_last_not_of(chars);
    s.erase(end == std::string::npos ? 0 : end + 1);
    const size_t start = s.find_first_not_of(chars);
    s.erase(0, start == std::string::npos ? s.size() : start);
    return s;
}

std::string dumpWithEngine(const std::vector<fs::path>& tables)
{
    std::string out;
    for (const fs::path& path : tables) {
        step7::CDBASEDatei t;
        if (!t.DBASEOpen(path))
            return "cannot open " + path.string();
        out += "TABLE " + std::to_string(t.fieldCount()) + "\n";
        for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
            if (t.isDeleted(r))
                continue;
            out += "REC\n";
            for (unsigned f = 0; f < t.fieldCount(); ++f) {
                std::string v = t.fieldOf(r, f);
                std::string shown;
                switch (t.fieldType(f)) {
                case 'N': {
                    const std::string n = trimmed(v, " \t\r\n*");
                    long value = 0;
                    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                    if (n.empty())
                        shown = "N";
                    else if (ec == std::errc() && end == n.data() + n.size())
                        shown = "I:" + std::to_string(value);
                    else
                        shown = "F:" + n;
                    break;
                }
                case 'L': {
                    const char c = v.empty() ? ' ' : v[0];
                    shown = (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? "L:1"
                        : (c == 'F' || c == 'f' || c == 'N' || c == 'n') ? "L:0"
                                                                          : "N";
                    break;
                }
                case 'M': {
                    const long block = step7::AtoL(v);
                    std::vector<uint8_t> data;
                    if (block <= 0)
                        shown = "N";
                    else {
                        // The reader takes the length word of a memo block as
                        // the length of its data (it counts the 8 bytes of the
                        // block's own head as well), and ends a memo at its
                        // first byte 0x1F; its dump shows what it reads.
                        t.MemoCopyData(data, uint32_t(block));
                        const std::string memo = readFile(step7::CDBASEDatei::memoPathOf(path));
                        const size_t behind = size_t(block) * 512 + 8 + data.size();
                        std::string seen(data.begin(), data.end());
                        if (behind < memo.size())
                            seen += memo.substr(behind, 8);
                        seen = seen.substr(0, seen.find('\x1f'));
                        shown = "S:" + hex(seen);
                    }
                    break;
                }
                default: {
                    size_t end = v.size();
                    while (end > 0 && (v[end - 1] == ' ' || v[end - 1] == '\0'))
                        --end;
                    shown = "S:" + hex(std::string_view(v).substr(0, end));
                }
                }
                out += t.DBASEGetFeldName(f) + "=" + shown + "\n";
            }
        }
    }
    return out;
}

} // namespace tarlon::test
