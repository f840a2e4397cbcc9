#pragma once

// The program of the editor windows' benchmarks: the statement engine with
// the German pack, one big OB 1 made of the code words given, its lines in a
// block document as an editor opens them; and the offscreen application the
// windows need.

#include "blocks/Block.h"
#include "blockdoc/TxtDoc.h"
#include "document/CS5Doc.h"
#include "platform/ResourcePack.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"

#include <QApplication>

#include <memory>
#include <vector>

namespace tarlon::test {

struct BenchmarkProgram
{
    stl::EngineContext context;
    std::unique_ptr<stl::ScopedEngineContext> engine;
    platform::ResourcePack pack;
    std::unique_ptr<platform::ScopedResourcePack> scope;
    CS5Doc program;
    BlockKey key;

    // code: the block's code words after its header.
    explicit BenchmarkProgram(const std::vector<uint8_t>& code)
    {
        engine = std::make_unique<stl::ScopedEngineContext>(context);
        pack.load("tarlonger.dll");
        scope = std::make_unique<platform::ScopedResourcePack>(&pack);
        stl::LoadInstrTable("ADEF.TXT");
        context.texts.LoadListingTexts();
        std::vector<uint8_t> image(10, 0);
        image.insert(image.end(), code.begin(), code.end());
        key.type = 16;
        key.number = 1;
        key.length = uint16_t(image.size());
        Block* block = program.GetOrCreateBlock(key);
        block->SetData(image, key);
        block->BuildHeader(key.type, HeaderForm::S5);
    }

    std::unique_ptr<editor::TxtDoc> open()
    {
        auto doc = std::make_unique<editor::TxtDoc>();
        shell::EditorKey editorKey;
        shell::MakeEditorKey(&program, key, editorKey, false);
        doc->SetEditorKey(editorKey);
        BlockKey listed = key;
        doc->SetTextLines(stl::BlockToLines(listed, &program, false));
        return doc;
    }
};

inline QApplication& benchmarkApp()
{
    static int argc = 1;
    static char name[] = "benchmark";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace tarlon::test
