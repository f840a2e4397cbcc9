#pragma once

// The program with its windows for the editor's window tests: a start with
// the settings of a program that ran before, a program file with OB 1, and
// OB 1 opened through the block directory as a user does.

#include "EditorFixture.h"

#include "blocks/ProgramFile.h"
#include "directory/DirectoryView.h"
#include "editor/StlEditorView.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tarlon::editor::test {

// The settings of a program that ran before.
inline void preparedStart()
{
    tarlon::test::qtApp();
    const std::filesystem::path folder = platform::appDataFolder() / "Tarlon";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    tarlon::test::writeFile(folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\n");
    tarlon::test::writeFile(folder / "ZqContrl.ini", "");
    tarlon::test::writeFile(folder / "Pelvar.ini", "");
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

// A program file with OB 1.
inline void writeProgram(const std::filesystem::path& path, const std::vector<uint8_t>& code)
{
    ProgramFile program;
    program.SetPath(path.string());
    putCode(program, keyOf(16, 1), code);
    ASSERT_EQ(program.Save(), 1);
}

template <typename T>
T* findView(framework::Workspace& ws)
{
    for (framework::ChildFrame* frame : ws.frames()) {
        if (auto* view = dynamic_cast<T*>(frame->view()))
            return view;
    }
    return nullptr;
}

// OB 1 of a program as listed now.
inline std::vector<std::string> listedOb1(CS5Doc& program)
{
    TxtDoc doc;
    BlockKey key = keyOf(16, 1);
    doc.SetTextLines(stl::BlockToLines(key, &program, false));
    return squeezedStatements(doc);
}

// Opens a block of a program through the directory window: the row is
// chosen, Enter opens.
inline StlEditorView* openBlock(shell::CTarlonApp& app, const std::filesystem::path& path, uint8_t type, uint16_t number)
{
    CS5Doc* doc = app.OpenDocumentFile(path.string());
    if (!doc)
        return nullptr;
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    if (!directory)
        return nullptr;
    for (size_t row = 0; row < directory->rows().rowCount(); ++row) {
        const BlockKey* key = directory->rows().GetRowKey(row);
        if (key && key->type == type && key->number == number)
            directory->setCurrentRow(row);
    }
    QTest::keyClick(&directory->table(), Qt::Key_Return);
    for (framework::ChildFrame* frame : app.workspace()->frames()) {
        auto* view = dynamic_cast<StlEditorView*>(frame->view());
        if (view && view->txtDoc().GetEditorKey().block.type == type && view->txtDoc().GetEditorKey().block.number == number)
            return view;
    }
    return nullptr;
}

inline StlEditorView* openOb1(shell::CTarlonApp& app, const std::filesystem::path& path)
{
    return openBlock(app, path, 16, 1);
}

// A picture of a window into the folder named by TARLON_SCREENSHOTS, when
// it is set.
inline void keepScreenshot(QWidget& window, const char* name)
{
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// Message boxes answered with one reply (OK unless set), their texts kept.
struct AnsweredBoxes
{
    std::vector<std::string> texts;
    int reply = framework::answer::kOk;
    framework::ScopedMessageBoxAnswerer answerer { [this](const framework::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return reply;
    } };
    std::string last() const { return texts.empty() ? std::string() : texts.back(); }
};

// The program started with the settings of an earlier run, its message
// boxes answered, and a program file with OB 1 in a folder of its own.
struct StartedProgram
{
    AnsweredBoxes boxes;
    tarlon::test::TempDir dir;
    std::filesystem::path path;
    std::unique_ptr<shell::CTarlonApp> app;

    explicit StartedProgram(const std::string& fileName = "ANLAGE.S5D")
    {
        preparedStart();
        path = dir / fileName;
        writeProgram(path, ob1Code());
        app = std::make_unique<shell::CTarlonApp>();
        started = app->InitInstance({}) == 1;
    }
    ~StartedProgram()
    {
        if (started)
            app->ExitInstance();
    }
    bool started = false;
};

} // namespace tarlon::editor::test
