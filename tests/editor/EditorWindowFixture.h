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
#include "platform/ResourceStrings.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace tarlon::editor::test {

// The settings of a program that ran before: German menus and mnemonics,
// unless settings lines of section "Einstellungen" say otherwise.
inline void preparedStart(const std::string& settings = "Sprache=0\r\n")
{
    tarlon::test::qtApp();
    const std::filesystem::path folder = platform::appDataFolder() / "Tarlon";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    tarlon::test::writeFile(folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nVersion=1536\r\n" + settings);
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
// boxes answered, and a program file with OB 1 in a folder of its own (or
// the program that write puts at the path), with further settings.
struct StartedProgram
{
    AnsweredBoxes boxes;
    tarlon::test::TempDir dir;
    std::filesystem::path path;
    std::unique_ptr<shell::CTarlonApp> app;

    explicit StartedProgram(const std::string& fileName = "ANLAGE.S5D", const std::string& settings = "Sprache=0\r\n")
        : StartedProgram(fileName, [](const std::filesystem::path& at) { writeProgram(at, ob1Code()); }, settings)
    {
    }
    StartedProgram(const std::string& fileName, const std::function<void(const std::filesystem::path&)>& write,
        const std::string& settings = "Sprache=0\r\n")
    {
        preparedStart(settings);
        path = dir / fileName;
        write(path);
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

// The document window a widget stands in.
inline QMdiSubWindow* subWindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// The save a person makes of the editor in front: File, Save, unless a
// test gives another way (File, Save as, with its file dialog).
using EditorSave = std::function<void(tarlon::test::Person&)>;

inline void saveThroughTheMenu(tarlon::test::Person& person)
{
    ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
}

// An edited block (or symbol table) of the started program saved with File,
// Save (or the save given) onto a full disk, as a person meets it: a message
// names the cause, the files of the program's folder stay as they were, and
// the edit is not lost: the close buttons of the editor's window and of the
// program's window ask whether to save it (Cancel keeps both open). With
// room on the disk again, File, Save writes the file and the editor's
// window closes without a question. (The failed save had counted the
// editor as saved, and closing it asked nothing.) The picture after the
// failed save is kept under the name given.
inline void expectFailedSaveKeepsTheEdit(StartedProgram& program, framework::Document& editor, QWidget& editorView,
    const char* picture, const EditorSave& save = saveThroughTheMenu)
{
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    ASSERT_TRUE(editor.IsModified());
    const auto before = tarlon::test::filesBelow(program.dir.path());
    program.boxes.texts.clear();
    {
        tarlon::test::FileSizeLimit full(16);
        save(person);
    }
    const auto namesCause = [](const std::string& text) { return text.find(std::strerror(EFBIG)) != std::string::npos; };
    EXPECT_TRUE(std::any_of(program.boxes.texts.begin(), program.boxes.texts.end(), namesCause)) << program.boxes.last();
    EXPECT_TRUE(tarlon::test::filesBelow(program.dir.path()) == before);
    EXPECT_TRUE(editor.IsModified());
    keepScreenshot(*app.mainFrame(), picture);

    const std::string question = platform::FormatString1(platform::LoadResString(61711), editor.GetTitle());
    program.boxes.reply = framework::answer::kCancel;
    for (QWidget* window : { &editorView, static_cast<QWidget*>(directory) }) {
        program.boxes.texts.clear();
        ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(window)));
        EXPECT_EQ(program.boxes.texts, std::vector<std::string> { question });
        EXPECT_TRUE(window->isVisible());
    }

    program.boxes.reply = framework::answer::kOk;
    program.boxes.texts.clear();
    ASSERT_TRUE(tarlon::test::Person::clickTitle(*subWindowOf(&editorView)));
    ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    EXPECT_FALSE(tarlon::test::filesBelow(program.dir.path()) == before);
    EXPECT_FALSE(editor.IsModified());
    QPointer<QWidget> shown = &editorView;
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(&editorView)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return shown.isNull(); }));
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
    // A symbol table's edit counts as a change of its program too, whose
    // own question may come: No.
    program.boxes.reply = framework::answer::kNo;
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return app.workspace()->documents().empty(); }));
    EXPECT_EQ(std::count(program.boxes.texts.begin(), program.boxes.texts.end(), question), 0);
}

} // namespace tarlon::editor::test
