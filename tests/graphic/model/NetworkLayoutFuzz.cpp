// Fuzz target: a block of any code, as a foreign program or an upload may
// hold it, listed, and each of its networks laid out in LAD and in FBD as
// the graphic editor does: the layout, the displayability check, the lines
// written from the grid, a store of the grid as loaded and after an edit,
// and the stored network loaded again. Nothing may read or write out of
// bounds or hang; a network that is shown must write as statements (what
// is shown can be stored), and a store of the grid as loaded changes none
// of its lines.
//
// Input: byte 0 chooses the block type (bits 0-6) and how the code is
// given (bit 7): as the code words behind the block header, or as
// statements, a byte pair each (the statement of a table of those the
// diagrams show and a number for its operand), so that most networks are
// laid out; each behind a length of two bytes, and a comment block image
// behind that.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/MemoryProgram.h"

#include "platform/ResourcePack.h"
#include "support/FuzzParts.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NetworkFuzzSetup
{
    NetworkFuzzSetup()
    {
        // Without the pack (its instruction table and box definitions)
        // nothing would be laid out at all.
        if (pack.load("tarlonger.dll") != tarlon::platform::ResourcePack::Status::Loaded)
            std::abort();
        scope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        tarlon::stl::LoadInstrTable("ADEF.TXT");
        tarlon::stl::engine().texts.LoadListingTexts();
        tarlon::stl::engine().suppressListingQuestions = true;
        tarlon::graphic::LoadGfxKeywords();
        tarlon::graphic::InstallGraphicClassifier();
        if (fbd.Load(1, "FDEF.TXT") != tarlon::graphic::BoxLoadDone || lad.Load(2, "KDEF.TXT") != tarlon::graphic::BoxLoadDone)
            std::abort();
    }
    tarlon::platform::ResourcePack pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> scope;
    tarlon::graphic::BoxLibrary fbd;
    tarlon::graphic::BoxLibrary lad;
};

std::vector<std::vector<char>> networkLineTexts(const tarlon::stl::LineList& lines)
{
    std::vector<std::vector<char>> out;
    for (const tarlon::stl::TextLine& line : lines)
        out.emplace_back(line.text, line.text + sizeof line.text);
    return out;
}

// The code of statements, a byte pair each: the statement of the table, a
// number for its operand.
std::vector<uint8_t> statementCode(const std::vector<uint8_t>& tokens)
{
    // The operation and the form of its operand: b a bit, n a number, t a
    // time, z a count, f a fixed-point constant, l a jump label.
    struct Statement {
        const char* operation;
        char operand;
    };
    static const Statement table[] = { { "U E", 'b' }, { "UN E", 'b' }, { "O E", 'b' }, { "ON M", 'b' },
        { "U M", 'b' }, { "U(", 0 }, { "O(", 0 }, { "UN(", 0 }, { ")", 0 }, { "O", 0 }, { "= A", 'b' }, { "S M", 'b' },
        { "R M", 'b' }, { "= M", 'b' }, { "L KT", 't' }, { "SE T", 'n' }, { "SA T", 'n' }, { "SI T", 'n' },
        { "SS T", 'n' }, { "SV T", 'n' }, { "R T", 'n' }, { "U T", 'n' }, { "ZV Z", 'n' }, { "ZR Z", 'n' },
        { "S Z", 'n' }, { "R Z", 'n' }, { "U Z", 'n' }, { "L KZ", 'z' }, { "L MW", 'n' }, { "T MW", 'n' },
        { "L KF", 'f' }, { "L T", 'n' }, { "L Z", 'n' }, { "!=F", 0 }, { ">F", 0 }, { "<=F", 0 }, { "+F", 0 },
        { "-F", 0 }, { "OW", 0 }, { "UW", 0 }, { "NOP 0", 0 }, { "BLD 130", 0 }, { "BLD 131", 0 }, { "***", 0 },
        { "SPA PB", 'n' }, { "SPB PB", 'n' }, { "SPB FB", 'n' }, { "L BS", 'n' }, { "BE", 0 }, { "BEB", 0 },
        { "SPB", 'l' } };
    std::vector<uint8_t> code;
    for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
        const Statement& s = table[tokens[i] % std::size(table)];
        const int n = tokens[i + 1] % 64;
        const std::string number = std::to_string(n);
        std::string text = s.operation;
        switch (s.operand) {
        case 'b': text += " " + number + "." + std::to_string(tokens[i + 1] % 8); break;
        case 'n': text += " " + number; break;
        case 't': text += " 0" + std::string(n < 10 ? "0" : "") + number + "." + std::to_string(n % 4); break;
        case 'z': text += " 0" + std::string(n < 10 ? "0" : "") + number; break;
        case 'f': text += " +" + number; break;
        case 'l': text += " =M00" + std::to_string(n % 10); break;
        default: break;
        }
        tarlon::stl::TextLine line = tarlon::stl::NewClearedLine();
        line.lineType = tarlon::stl::LtPbStatement;
        tarlon::stl::PutText(line, tarlon::stl::GetOpCol(line.lineType), text);
        if (tarlon::stl::AssembleLine(line, nullptr) == 1)
            code.insert(code.end(), line.code, line.code + 2 * line.codeLength);
    }
    return code;
}

// The first operand cell or contact of the grid negated, as a person's
// edit: 1 when there was one.
int negateFirstInput(tarlon::graphic::GfxNetwork& network)
{
    for (int r = 0; r < network.GetRowCount(); ++r)
        for (int c = 0; c < network.GetColumnCount(); ++c) {
            const tarlon::graphic::NetCell* cell = network.GetCell(r, c);
            if (cell && (cell->IsOperand() || (cell->IsBox() && tarlon::graphic::GetContactFamily(cell->elementCode))))
                return network.ToggleNegation(r, c);
        }
    return 0;
}

} // namespace

TARLON_FUZZ_TARGET(graphic_network_layout)(const uint8_t* data, size_t size)
{
    using namespace tarlon;
    static NetworkFuzzSetup setup;
    if (size < 1)
        return 0;
    static const uint8_t types[] = { 16, 4, 2, 8, 5 };
    const uint8_t type = types[(data[0] & 0x7F) % 5];
    const bool statements = data[0] & 0x80;
    ++data;
    --size;
    std::vector<uint8_t> body = tarlon::test::takeFuzzPart(data, size);
    if (statements)
        body = statementCode(body);
    const std::vector<uint8_t> comments = tarlon::test::takeFuzzPart(data, size);
    if (body.size() > 2048)
        return 0;

    stl::test::MemoryProgram program;
    program.put(type, 1, stl::test::s5Image(type, 1, body));
    if (!comments.empty())
        program.put(type == 16 ? 81 : type == 4 ? 49 : type == 2 ? 33 : type == 8 ? 65 : 90, 1, comments);
    // The called FBs of the code are this same image.
    for (uint16_t n = 0; n < 256; n += 17)
        program.put(8, n, stl::test::s5Image(8, n, body));

    BlockKey key = stl::test::keyOf(type, 1);
    stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
    if (!lines)
        return 0;
    for (graphic::BoxLibrary* library : { &setup.lad, &setup.fbd }) {
        stl::engine().settings.editorMode = library == &setup.lad ? 2 : 1;
        graphic::GfxNetwork network;
        network.SetBoxLibrary(library);
        network.SetBlock(key);
        network.SetProgramDoc(&program);
        network.SetLineList(lines.get());
        const unsigned count = network.GetNetworkCount();
        for (unsigned n = 1; n <= count && n < 64; ++n) {
            network.LoadNetwork(n);
            if (network.GetStateFlags() != 0)
                continue;
            if (!network.GenerateLines())
                std::abort(); // shown, but it cannot be stored
            const std::vector<std::vector<char>> before = networkLineTexts(*lines);
            network.SetModified(graphic::ModifiedStructure);
            if (!network.StoreNetwork() || networkLineTexts(*lines) != before)
                std::abort(); // the grid as loaded stored otherwise
            if (negateFirstInput(network) && network.CheckDisplayable() == 1 && network.StoreNetwork())
                network.LoadNetwork(n);
        }
    }
    return 0;
}
