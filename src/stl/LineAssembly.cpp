/*
 * Turns the statement text of one listing line into code bytes, a length in words, flags and an
 * instruction class, and decides whether the line is a block call. AssembleLine stores the code in
 * the line first and looks up the called block afterwards, so a call whose block isn't found
 * returns an error with the new code already in place and the line type unchanged. The other
 * functions fill in message texts and recognise or write the network end.
 */
#include "stl/LineAssembly.h"

#include "blocks/BlockNames.h"

#include "stl/BlockSource.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/OpcodePatterns.h"

namespace tarlon::stl {

std::string messageWith(uint32_t id, const std::string& argument)
{
    std::string text = engine().languageText(id);
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    else if ((text.find("%s")) != std::string::npos)
        text.replace(text.find("%s"), 2, argument);
    return text;
}

bool IsNetworkSeparatorLine(const TextLine& line)
{
    return op::matches(line.code, op::kNetworkEnd);
}

std::string NetworkEndStatement()
{
    const uint8_t code[2] = { op::kNetworkEnd.first, op::kNetworkEnd.second };
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    if (!DisassembleInstruction(code, text, flags, cls))
        return {};
    return text;
}

int AssembleLine(TextLine& line, BlockSource* document)
{
    EngineContext& e = engine();
    const int t = line.lineType;
    const int opCol = GetOpCol(t);
    const int endCol = GetStatementEndCol(t);
    if (endCol - 1 <= opCol)
        return -opCol;
    std::string text(line.text + opCol, size_t(endCol - 1 - opCol));
    // On a symbolic line just the first 11 operand columns are assembled; what stands behind them
    // is blanked so that the assembler doesn't read it as part of the operand.
    if (e.settings.symbolAndAbsolute() && (line.flags & LineSymbolic)) {
        const int from = GetOperandCol(t) + 11 - opCol;
        for (int i = std::max(from, 0); i < int(text.size()); ++i)
            text[size_t(i)] = ' ';
    }
    std::vector<uint8_t> code;
    uint16_t flags = 0;
    uint32_t cls = 0;
    const int r = Assemble(text, code, flags, cls);
    // The assembler counts from the start of the cut-out text, so the operation column is added:
    // column 8 and offset 3 give -11.
    if (r != -1)
        return -(opCol + r);

    std::memset(line.code, 0, sizeof line.code);
    std::memcpy(line.code, code.data(), std::min(code.size(), sizeof line.code));
    line.codeLength = uint8_t(code.size() / 2);
    line.stmtFlags = flags;
    line.instrClass = cls;
    if (e.settings.s7Mode && IsNetworkSeparatorLine(line))
        line.codeLength = 0;

    // A CALL statement is a BLD with the call's record behind it; a BLD
    // alone (the opening statement of a call sequence typed as it stands)
    // is a plain statement.
    const bool call = (flags & (StmtCallByte1 | StmtCallByte3))
        || (e.settings.s7Mode && line.code[0] == op::kBld && (line.code[1] & 0x01) && !(line.code[1] & 0xF0)
            && code.size() > 2);
    if (!call) {
        // A line that was a call before loses its call type here.
        line.lineType = GetBaseLineType(t);
        return 1;
    }
    const BlockKey key = GetCalledBlockKey(line);
    bool found = document && document->hasBlock(key);
    bool fromLibrary = false;
    // The second search runs while lookup exists. fromLibrary records that the program itself
    // lacks the block, which decides whether the user is asked about copying.
    if (!found && document) {
        DefaultProgramLookup lookup(document);
        found = document->hasBlock(key);
        fromLibrary = found;
    }
    const std::string name(key.name, strnlen(key.name, sizeof key.name));
    if (!found) {
        if (e.lineCheckMessages) {
            e.asmErrorId = MsgMissingBlocks;
            e.asmErrorText = messageWith(MsgMissingBlocks, name);
            e.ui().setStatusText(e.asmErrorText);
        }
        return -opCol;
    }
    if (fromLibrary && e.settings.s7Mode && e.ui().askYesNo(MsgCopyFromLibrary, name) == 2 && e.hooks.calledBlockCreator)
        e.hooks.calledBlockCreator(document, line, 0);
    line.lineType = GetCallLineType(t);
    if (e.settings.s7Mode && line.code[0] == op::kBld && (line.code[1] == op::kBldCallFb || line.code[1] == op::kBldCallSfb)) {
        BlockKey db;
        db.type = 1;
        // The high byte comes first: 0x01 and 0x2C give data block 300.
        db.number = uint16_t((line.code[4] << 8) | line.code[5]);
        if (document && !document->hasBlock(db) && e.lineCheckMessages) {
            const std::string dbName = FormatBlockName(db);
            // Answer 2 is the consent. The creator's last argument is 1 for the data block and 0
            // for the called block above.
            if (e.ui().askYesNo(MsgCopyFromLibrary, dbName) == 2 && e.hooks.calledBlockCreator)
                e.hooks.calledBlockCreator(document, line, 1);
        }
    }
    return 1;
}

} // namespace tarlon::stl
