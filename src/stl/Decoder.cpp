/*
 * Decodes the statement at the start of a run of code words into a list line and answers how many
 * words it took, so that the caller can move on. DecodeStatementAt lets decodeOne fill the line
 * first, since the later steps depend on the code bytes and flags it leaves there. An S5 block
 * call then grows into several lines: the call, a name line for the jump word, and parameter lines
 * built from the called block's own image. If that block is missing, its name is noted and the
 * parameter words are listed as plain statements. In S7 mode the other statements go on to
 * DecodeS7Sequence.
 */
#include "stl/Decoder.h"

#include "blocks/BlockNames.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/S7Calls.h"
#include "stl/TextScan.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// Words lie in the code with the high byte first.
uint16_t be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

void addMissing(MissingBlocks& missing, const std::string& name)
{
    for (const std::string& m : missing)
        if (m.rfind(name, 0) == 0)
            return;
    missing.push_back(name);
}

// Step 1 of the decoding: one statement into the line.
int decodeOne(std::span<const uint8_t> code, TextLine& line)
{
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    const int bytes = DisassembleInstruction(code, text, flags, cls);
    std::memset(line.code, 0, sizeof line.code);
    // The raw bytes stay in the line, zero where the code has ended, and one word counts as taken,
    // so a loop over the code still moves forward.
    if (bytes == 0) {
        line.code[0] = code.size() > 0 ? code[0] : 0;
        line.code[1] = code.size() > 1 ? code[1] : 0;
        MakeUndecodable(line);
        engine().listingStatus = 5;
        BlankColumns(line, 0, kLineWidth);
        PutText(line, 0, UndecodableText(line));
        return 1;
    }
    std::memcpy(line.code, code.data(), size_t(bytes));
    line.codeLength = uint8_t(bytes / 2);
    line.stmtFlags = flags;
    line.instrClass = cls;
    const int opCol = GetOpCol(line.lineType);
    // Only the statement columns are blanked and written, and the text is cut to their width, so
    // the columns outside them keep their content.
    BlankColumns(line, opCol, GetStatementEndCol(line.lineType));
    PutTextN(line, opCol, text, GetStatementEndCol(line.lineType) - opCol);
    return bytes / 2;
}

// The call's jump word over its parameters: 0x2D d right behind the call.
bool jumpWord(std::span<const uint8_t> code, int callWords, int& distance)
{
    const size_t at = size_t(callWords) * 2;
    // On false the distance stays untouched; the callers set it to 1 beforehand, a jump to the
    // very next word.
    if (code.size() < at + 2 || code[at] != 0x2D)
        return false;
    distance = code[at + 1];
    return true;
}

int expandUnknownFbCall(std::span<const uint8_t> code, LineList& list, LinePos position, int callWords)
{
    // This reference stays in use while lines are inserted behind it, so inserting into the list
    // must not move existing lines.
    TextLine& call = *position;
    int distance = 1;
    const bool hasJump = jumpWord(code, callWords, distance);
    LinePos at = position;
    TextLine* name = InsertNewLineAfter(list, at);
    ++at;
    name->lineType = GetCallNameLineType(call.lineType);
    name->address = uint16_t(call.address + callWords);
    name->code[0] = 0x2D;
    name->code[1] = uint8_t(hasJump ? distance : 1);
    // Without a jump word in the code the name line carries no words. BuildCodeImage collects the
    // words of call name lines, so a length of 1 would add a word to the block that was never
    // there.
    name->codeLength = hasJump ? 1 : 0;
    PutText(*name, 6, "????????");
    if (!hasJump)
        return callWords;
    // The words behind the jump word, as plain statements.
    const size_t start = size_t(callWords + 1) * 2;
    // The distance counts from the jump word, so distance - 1 words follow it: 3 means two words.
    // A distance of 0 counts as none, and the end of the code limits the range.
    const size_t end = std::min(code.size(), start + size_t(std::max(distance - 1, 0)) * 2);
    size_t p = start;
    while (p < end) {
        TextLine* line = InsertNewLineAfter(list, at);
        ++at;
        line->lineType = GetBaseLineType(call.lineType);
        line->address = uint16_t(call.address + p / 2);
        const int words = decodeOne(code.subspan(p, end - p), *line);
        // The flag is set even on words that decoded, because they are arguments whose meaning is
        // unknown without the called block.
        line->flags |= LineUndecodable;
        p += size_t(words) * 2;
    }
    return int(p / 2);
}

int expandS5FbCall(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing)
{
    TextLine& call = *position;
    // The called number sits in the first word of a one-word call or in the second word of a
    // two-word call, so the flag also fixes where the jump word is expected.
    const bool formA = (call.stmtFlags & StmtCallByte1) != 0;
    const int callWords = formA ? 1 : 2;
    // The key is read from the code bytes and flags that decodeOne has just stored in the line.
    const BlockKey key = GetCalledBlockKey(call);
    call.lineType = GetCallLineType(call.lineType);
    const BlockImage image = document ? document->blockData(key) : std::nullopt;
    if (!image) {
        addMissing(missing, FormatBlockName(key));
        return expandUnknownFbCall(code, list, position, callWords);
    }

    int distance = 1;
    const bool hasJump = jumpWord(code, callWords, distance);
    LinePos at = position;
    TextLine* name = InsertNewLineAfter(list, at);
    ++at;
    name->lineType = GetCallNameLineType(call.lineType);
    name->address = uint16_t(call.address + callWords);
    name->codeLength = hasJump ? 1 : 0;
    name->code[0] = 0x2D;
    name->code[1] = uint8_t(hasJump ? distance : 1);
    name->network = call.network;
    name->depth = call.depth;

    // The FB's parameter part: 0x2D n, the name, (2n - 10) / 6 entries.
    const std::span<const uint8_t> fb = *image;
    // This is the layout that BuildFbCodeImage writes: ten header bytes, jump word, name, then
    // entries from byte 20. A distance below 5 could not even reach past the name.
    const bool hasPart = fb.size() >= 20 && fb[10] == 0x2D && fb[11] > 4;
    if (!hasPart) {
        PutText(*name, GetOpCol(name->lineType), "NONAMEFB");
        return callWords + (hasJump ? 1 : 0);
    }
    PutTextN(*name, GetOpCol(name->lineType), std::string_view(reinterpret_cast<const char*>(fb.data() + 12), 8), 8);
    const int n = fb[11];
    // n = 11 gives (22 - 10) / 6 = 2 entries. The number is then held to what the image really
    // contains, so a wrong distance cannot lead the reads past its end.
    int entries = (2 * n - 10) / 6;
    const size_t available = (fb.size() - 20) / 6;
    entries = std::min(entries, int(available));
    if (!hasJump || entries <= 0)
        return callWords + (hasJump ? 1 : 0);

    // The actual parameters: the words behind the jump word, as far as the
    // jump reaches and the code goes.
    const int wordsInCode = int(code.size() / 2);
    const int paramStart = callWords + 1;
    // A one-word call with distance 3 has its jump at word 1 and its parameters at words 2 and 3,
    // so the end is 1 + 3 = 4.
    const int paramEnd = std::min(callWords + distance, wordsInCode);
    const std::span<const uint8_t> entryBytes(fb.data() + 20, size_t(entries) * 6);
    int running = paramStart;
    for (int i = 0; i < entries; ++i) {
        TextLine* param = InsertNewLineAfter(list, at);
        ++at;
        param->lineType = GetCallParamLineType(call.lineType);
        param->network = call.network;
        param->depth = call.depth;
        param->address = uint16_t(call.address + running);
        if (running < paramEnd) {
            const std::span<const uint8_t> words = code.subspan(size_t(running) * 2, size_t(paramEnd - running) * 2);
            running += BuildParamLineFromEntry(*param, entryBytes, words, i);
        } else {
            BuildParamLineFromEntry(*param, entryBytes, {}, i);
            param->codeLength = 0;
            PutText(*param, GetCommentCol(param->lineType), "????");
            param->flags |= LineFirstFlag;
        }
    }
    // The jump word keeps the distance it had: when the FB declares other
    // parameters than the call supplies, or the code ends before the jump's
    // end, rewriting it would change what the PLC runs. The words the
    // entries did not take list as statements behind the parameter lines.
    name->code[1] = uint8_t(distance);
    return running;
}

} // namespace

BlockKey GetCalledBlockKey(const TextLine& line)
{
    BlockKey key;
    const uint8_t* c = line.code;
    // In S7 mode the first code byte, and for some codes the second, decides the type and where
    // the number lies. An unknown code returns the key early, without a formatted name.
    if (engine().settings.s7Mode) {
        switch (c[0]) {
        case 0x10: {
            static const uint8_t byIndex[11] = { 1, 2, 4, 8, 16, 5, 12, 244, 247, 250, 253 };
            // An index beyond the table leaves the type at its default; the number is read all the
            // same.
            if (c[2] < 11)
                key.type = byIndex[c[2]];
            key.number = be16(c + 8);
            break;
        }
        case 0x3D: key.type = 244; key.number = c[1]; break;
        case 0x75: key.type = 8; key.number = c[1]; break;
        case 0xFB:
            switch (c[1]) {
            case 0x70: key.type = 244; break;
            case 0x72: key.type = 8; break;
            case 0x74: key.type = 250; break;
            case 0x76: key.type = 253; break;
            default: return key;
            }
            key.number = be16(c + 2);
            break;
        default:
            return key;
        }
    } else if (line.stmtFlags & StmtCallByte1) {
        key.type = 8;
        key.number = c[1];
    } else {
        // A two-word call names an FX, with its number in the last byte.
        key.type = 5;
        key.number = c[3];
    }
    SetFormattedKeyName(key);
    return key;
}

int BuildParamLineFromEntry(TextLine& line, std::span<const uint8_t> entries, std::span<const uint8_t> words, int index)
{
    const size_t at = size_t(index) * 6;
    // An index past the entries takes no words and leaves the line as it was.
    if (at + 6 > entries.size())
        return 0;
    line.kind = entries[at];
    line.paramType = entries[at + 1];
    char name[4];
    // Zero bytes in a name become blanks, so that the column holds printable text.
    for (int i = 0; i < 4; ++i)
        name[i] = entries[at + 2 + size_t(i)] ? char(entries[at + 2 + size_t(i)]) : ' ';
    PutTextN(line, 0, std::string_view(name, 4), 4);
    // Kind 4 with type 0x08 takes two words, any other parameter one. The number is cut to the
    // words left and returned, and the caller advances by it.
    int count = (line.kind == 4 && line.paramType == 0x08) ? 2 : 1;
    count = std::min<int>(count, int(words.size() / 2));
    std::memset(line.code, 0, sizeof line.code);
    if (count > 0)
        std::memcpy(line.code, words.data(), size_t(count) * 2);
    line.codeLength = uint8_t(count);
    return count;
}

bool IsValidS7TypeCode(int code)
{
    // Between 1 and 29 only 13, 15 and 18 are refused; the four compound codes below are all among
    // the valid ones.
    return (code >= 1 && code <= 12) || code == 14 || code == 16 || code == 17 || (code >= 19 && code <= 29);
}

bool IsS7CompoundType(int code)
{
    return code == 14 || code == 16 || code == 17 || code == 19;
}

int DecodeStatementAt(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing)
{
    // A result of 0 means that nothing was decoded, so a calling loop has to stop on it.
    if (position == list.end() || code.empty())
        return 0;
    TextLine& line = *position;
    const int words = decodeOne(code, line);
    // This test comes before the flag tests because decodeOne does not set stmtFlags itself when a
    // statement cannot be decoded.
    if (line.lineType == LtUndecodable)
        return words;
    if (line.stmtFlags & (StmtCallByte1 | StmtCallByte3))
        return expandS5FbCall(code, list, position, document, missing);
    if (!engine().settings.s7Mode)
        return words;
    // The words already decoded are passed on, and the sequence decoder's result becomes the
    // number of words taken.
    return DecodeS7Sequence(code, list, position, document, missing, words);
}

} // namespace tarlon::stl
