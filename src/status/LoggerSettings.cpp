/*
 * Converts the logger settings to and from the bytes of a settings file. Serialize and Deserialize
 * walk the same sequence of items, sharing kHead for the leading numbers and kColumns for the
 * channel texts, so a change of order in one has to be made in the other. Reader moves a cursor
 * through the bytes and leaves fields beyond the end alone; Deserialize then brings the numbers
 * into range. Write and Read add the file access and hand back an error text.
 */
#include "status/LoggerSettings.h"

#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarlon::status {

namespace {

// The 16 numbers at the head of the file, in file order.
constexpr int32_t LoggerSettings::*kHead[16] = {
    &LoggerSettings::appendCr,
    &LoggerSettings::dateColumn,
    &LoggerSettings::toPrinter,
    &LoggerSettings::appendLf,
    &LoggerSettings::numberColumn,
    &LoggerSettings::toChart,
    &LoggerSettings::toFile,
    &LoggerSettings::useColumnText,
    &LoggerSettings::columnTab,
    &LoggerSettings::headerLine,
    &LoggerSettings::timeColumn,
    &LoggerSettings::useLineText,
    &LoggerSettings::chartArrangement,
    &LoggerSettings::intervalIndex,
    &LoggerSettings::chartDirection,
    &LoggerSettings::customIntervalMs,
};

// Used for writing and for reading, so reordering it changes the file format in both directions
// and makes existing files load into the wrong fields.
constexpr std::string LoggerChannel::*kColumns[6] = {
    &LoggerChannel::label,
    &LoggerChannel::style,
    &LoggerChannel::colour,
    &LoggerChannel::gridStep,
    &LoggerChannel::upperLimit,
    &LoggerChannel::lowerLimit,
};

void put32(std::vector<uint8_t>& out, int32_t v)
{
    uint8_t b[4];
    storeLe32(b, uint32_t(v));
    out.insert(out.end(), b, b + 4);
}

// The zero byte is the only mark of the end, so a text containing a zero would be split on reading
// and shift all items after it.
void putText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The outer loop runs over the columns: for channels 0 to 15 all 16 labels come first, then all 16
// styles. The range has to stay within the 20 channels.
void putChannels(std::vector<uint8_t>& out, const LoggerSettings& s, int first, int count)
{
    for (auto column : kColumns) {
        for (int c = first; c < first + count; ++c)
            putText(out, s.channels[size_t(c)].*column);
    }
}

// A cursor over bytes it does not own. m_pos never passes the size, so the subtractions that
// compute the remaining length cannot wrap.
class Reader
{
public:
    explicit Reader(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    bool more() const { return m_pos < m_bytes.size(); }
    // A number read in full; a number cut by the end keeps the old value.
    void number(int32_t& v)
    {
        // With one to three bytes left the cursor jumps to the end, so that the remains are not
        // taken for the next item.
        if (m_bytes.size() - m_pos < 4) {
            m_pos = m_bytes.size();
            return;
        }
        v = int32_t(loadLe32(m_bytes.data() + m_pos));
        m_pos += 4;
    }
    void number16(uint16_t& v)
    {
        if (m_bytes.size() - m_pos < 2) {
            m_pos = m_bytes.size();
            return;
        }
        v = loadLe16(m_bytes.data() + m_pos);
        m_pos += 2;
    }
    // Up to the zero byte or the end; only the first `limit` characters are
    // kept. A text the file does not reach keeps its value.
    void text(std::string& out, size_t limit)
    {
        if (!more())
            return;
        // Cleared only when bytes are left: an empty text in the file empties the field, while an
        // item past the end leaves it alone.
        out.clear();
        while (m_pos < m_bytes.size()) {
            const char c = char(m_bytes[m_pos++]);
            if (c == 0)
                break;
            // Characters over the limit are still consumed, so the cursor ends at the next item
            // and not in the middle of this text.
            if (out.size() < limit)
                out += c;
        }
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

void readChannels(Reader& r, LoggerSettings& s, int first, int count)
{
    for (auto column : kColumns) {
        for (int c = first; c < first + count; ++c)
            r.text(s.channels[size_t(c)].*column, kChannelTextLength);
    }
}

int32_t flag(int32_t v)
{
    return v ? 1 : 0;
}

} // namespace

std::vector<uint8_t> LoggerSettings::Serialize() const
{
    std::vector<uint8_t> out;
    for (auto field : kHead)
        put32(out, this->*field);
    putText(out, logFilePath);
    putText(out, chartBackground);
    putText(out, chartBorderColour);
    putText(out, columnText);
    putText(out, lineText);
    // The channels are split around leadingZeros: 1 to 16 before it, 17 to 20 after it. Writing
    // all 20 in one go would break the format.
    putChannels(out, *this, 0, 16);
    put32(out, leadingZeros);
    putChannels(out, *this, 16, 4);
    put32(out, showTableValues);
    put32(out, oneLine);
    uint8_t b[2];
    storeLe16(b, chartScrollCount);
    out.insert(out.end(), b, b + 2);
    put32(out, chartFixItem);
    return out;
}

void LoggerSettings::Deserialize(std::span<const uint8_t> bytes)
{
    Reader r(bytes);
    for (auto field : kHead)
        r.number(this->*field);
    r.text(logFilePath, kLogPathLength);
    r.text(chartBackground, kChannelTextLength);
    r.text(chartBorderColour, kChannelTextLength);
    r.text(columnText, kSeparatorLength);
    r.text(lineText, kSeparatorLength);
    readChannels(r, *this, 0, 16);
    r.number(leadingZeros);
    // A file that ends after leadingZeros is complete; channels 17 to 20 and the later items then
    // keep what the record held before.
    if (r.more())
        readChannels(r, *this, 16, 4);
    if (r.more())
        r.number(showTableValues);
    if (r.more())
        r.number(oneLine);
    if (r.more())
        r.number16(chartScrollCount);
    if (r.more())
        r.number(chartFixItem);

    // A file is outside input: flags are 0 or 1, the radio indices and the
    // scroll count stay within their choices. An interval index outside
    // 0-10 is kept: it means "never sample".
    for (int32_t* f : { &appendCr, &dateColumn, &toPrinter, &appendLf, &numberColumn, &toChart, &toFile,
             &useColumnText, &columnTab, &headerLine, &timeColumn, &useLineText, &leadingZeros, &showTableValues,
             &oneLine, &chartFixItem })
        *f = flag(*f);
    chartArrangement = chartArrangement ? 1 : 0;
    // Out-of-range values go to the nearest choice: a direction of 9 becomes 3, and a scroll count
    // of 0 becomes 1.
    chartDirection = std::clamp(chartDirection, 0, 3);
    chartScrollCount = uint16_t(std::clamp<int>(chartScrollCount, 1, 256));
    // A negative custom interval becomes 0, which together with index 10 makes a sample due at
    // every check.
    customIntervalMs = std::max(customIntervalMs, 0);
}

bool LoggerSettings::Write(const std::filesystem::path& path, std::string& error) const
{
    const platform::WriteResult result = platform::writeFileAtomically(path, Serialize());
    // On success the caller's error text is left as it was.
    if (!result.ok)
        error = result.error;
    return result.ok;
}

bool LoggerSettings::Read(const std::filesystem::path& path, std::string& error)
{
    std::string bytes;
    if (!platform::readWholeFile(path, bytes)) {
        // errno is read directly after the failure, before another call can change it. The record
        // has not been touched at this point.
        error = std::strerror(errno);
        return false;
    }
    // The span only borrows the string's memory for the call. Once the file has been read the
    // result is true, even if its content is short.
    Deserialize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return true;
}

} // namespace tarlon::status
