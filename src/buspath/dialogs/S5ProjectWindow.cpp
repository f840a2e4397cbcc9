/*
 * Builds and runs two modal Qt dialogs, one for a PLC's address and bus path and one for a
 * project's files, while the rules stay in the core objects passed in. In the first, a typical
 * handler brings the typed values into the core with takeEdits(), calls the core's method for the
 * user's action and refills the widgets with show(). That order matters, because show() overwrites
 * what is on screen. Two edit flags tell typing apart from refills. The second dialog, opened from
 * a button of the first, fills its edits from its own core and hands the texts back on a browse
 * and on OK.
 */
#include "buspath/dialogs/S5ProjectWindow.h"

#include "buspath/dialogs/BusPathRowsWidget.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarlon::buspath {

namespace {

constexpr uint32_t kAddressDialog = 186;
constexpr uint32_t kFilesDialog = 226;
constexpr uint32_t kPathFileFilter = 20272;
constexpr uint32_t kPathFileExtension = 20273;
constexpr uint32_t kRenameTitle = 10134;
constexpr uint32_t kDeleteQuestion = 10135;
constexpr uint32_t kPathFileNotOpened = 5224;
constexpr int kAnswerYes = 2; // the box's answer code for Yes

// Makes the control number the Qt object name, so a widget can be looked up by it. W is deduced
// from the argument, so the call can wrap a new expression and keep the exact type: named(new
// QSpinBox(address), 1824) yields a QSpinBox* with the object name "1824".
template <typename W> W* named(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

// A file chosen in the file-open dialog (the same for every browse).
std::optional<QString> chooseFile(QWidget* parent, uint32_t filter, const QString& folder, const QString& start)
{
    framework::FileDialogRequest request;
    request.filter = framework::loadString(filter);
    request.defaultExtension = framework::loadString(kPathFileExtension);
    request.folder = framework::fromQString(folder);
    request.fileName = framework::fromQString(start);
    const std::optional<std::string> chosen = framework::chooseFile(parent, request);
    if (!chosen)
        return std::nullopt;
    return framework::toQString(*chosen);
}

// An empty text means there is nothing to tell, which lets show() pass the core's message on at
// every refresh without a test of its own.
void tell(const std::string& message)
{
    if (!message.empty())
        framework::ShowMessageText(message);
}

// Gives no value only when the user cancels. OK on an emptied field gives the old name back, so a
// caller that passes a name that is not empty never gets an empty one.
std::optional<std::string> askNewName(QWidget* parent, const std::string& old)
{
    QDialog ask(parent);
    ask.setObjectName(QStringLiteral("rename"));
    ask.setWindowTitle(framework::loadQString(kRenameTitle));
    auto* layout = new QVBoxLayout(&ask);
    auto* name = named(new QLineEdit(framework::toQString(old), &ask), 1101);
    name->setMaxLength(30);
    layout->addWidget(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    named(buttons->button(QDialogButtonBox::Ok), 1);
    named(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::string typed = framework::fromQString(name->text());
    return typed.empty() ? old : typed;
}

} // namespace

bool runS5ProjectDialog(QWidget* parent, S5ProjectDlg& core, const S5ProjectEnvironment& env)
{
    auto text = [](int control, const char* fallback) {
        return framework::dialogText(kAddressDialog, uint32_t(control), QString::fromLatin1(fallback));
    };
    core.OnInitDialog();
    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kAddressDialog));
    dialog.setWindowTitle(text(0, "PLC address"));
    auto* layout = new QVBoxLayout(&dialog);

    auto* l1 = named(new QCheckBox(text(1570, "L1 bus access"), &dialog), 1570);
    auto* busPath = named(new QCheckBox(text(1572, "Select a bus path"), &dialog), 1572);
    auto* options = new QHBoxLayout;
    options->addWidget(l1);
    options->addWidget(busPath);
    options->addStretch();
    layout->addLayout(options);

    auto* address = new QWidget(&dialog);
    auto* addressForm = new QGridLayout(address);
    addressForm->setContentsMargins(0, 0, 0, 0);
    auto* stationLabel = named(new QLabel(text(1825, "Station address"), address), 1825);
    auto* station = named(new QSpinBox(address), 1824);
    // The spin box clamps what show() puts in: a core value of 200 would appear as 126, and the
    // next takeEdits() would write 126 back to the core. The rack slot's range below works the
    // same way.
    station->setRange(0, 126);
    auto* scan = named(new QPushButton(text(2603, "Scan..."), address), 2603);
    auto* flag1 = named(new QCheckBox(text(2799, "Driver option 1"), address), 2799);
    auto* flag2 = named(new QCheckBox(text(1276, "Driver option 2"), address), 1276);
    auto* slotLabel = named(new QLabel(text(1827, "Rack slot of the CPU"), address), 1827);
    auto* slot = named(new QSpinBox(address), 1826);
    slot->setRange(0, 31);
    addressForm->addWidget(stationLabel, 0, 0);
    addressForm->addWidget(station, 0, 1);
    addressForm->addWidget(scan, 0, 2);
    addressForm->addWidget(flag1, 1, 0, 1, 2);
    addressForm->addWidget(flag2, 2, 0, 1, 2);
    addressForm->addWidget(slotLabel, 3, 0);
    addressForm->addWidget(slot, 3, 1);
    addressForm->setColumnStretch(3, 1);
    layout->addWidget(address);

    auto* group = new QWidget(&dialog);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = named(new QLabel(text(2800, "Path file"), group), 2800);
    auto* file = named(new QLineEdit(group), 2664);
    file->setMaxLength(256);
    auto* browse = named(new QPushButton(text(2762, "Browse..."), group), 2762);
    auto* nameLabel = named(new QLabel(text(2801, "Path name"), group), 2801);
    auto* entry = named(new QComboBox(group), 2663);
    entry->setEditable(true);
    // Pressing Enter must not add the typed text as an item, since the list mirrors core.entries()
    // and item indexes go back to the core in OnEntrySelChange.
    entry->setInsertPolicy(QComboBox::NoInsert);
    entry->lineEdit()->setMaxLength(30);
    auto* projectFiles = named(new QPushButton(text(2997, "Project files..."), group), 2997);
    auto* rename = named(new QPushButton(text(2900, "Rename..."), group), 2900);
    auto* remove = named(new QPushButton(text(2901, "Delete"), group), 2901);
    groupLayout->addWidget(fileLabel, 0, 0);
    groupLayout->addWidget(file, 0, 1, 1, 3);
    groupLayout->addWidget(browse, 0, 4);
    groupLayout->addWidget(nameLabel, 1, 0);
    groupLayout->addWidget(entry, 1, 1);
    groupLayout->addWidget(projectFiles, 1, 2);
    groupLayout->addWidget(rename, 1, 3);
    groupLayout->addWidget(remove, 1, 4);
    auto* rows = new BusPathRowsWidget(true, group);
    groupLayout->addWidget(rows, 2, 0, 1, 5);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &dialog);
    named(buttons->button(QDialogButtonBox::Ok), 1);
    named(buttons->button(QDialogButtonBox::Cancel), 2);
    named(buttons->button(QDialogButtonBox::Apply), 6);
    layout->addWidget(buttons);

    // Raised only by textEdited, which Qt emits for the user's typing and not for setText(), so
    // the refills in show() leave both flags alone.
    bool pathEdited = false;
    bool entryEdited = false;
    auto show = [&] {
        const AddressFields& f = core.fields();
        const AddressGroups& g = core.groups();
        // setChecked() emits toggled when the state changes, and the handlers of both boxes call
        // show() again. Without the blockers a refill would re-enter the core as if the user had
        // clicked.
        const QSignalBlocker b1(l1), b2(busPath), b3(entry);
        l1->setChecked(f.l1Bus);
        busPath->setChecked(f.busPath);
        l1->setVisible(g.options);
        busPath->setVisible(g.options);
        station->setValue(f.station);
        slot->setValue(f.rackSlot);
        flag1->setChecked(f.driverFlag1);
        flag2->setChecked(f.driverFlag2);
        // The station and its scan button serve both groups, so their container shows when either
        // is on. The driver flags then follow the address group alone, and the rack slot the S7
        // group alone.
        address->setVisible(g.address || g.s7);
        for (QWidget* w : std::initializer_list<QWidget*> { flag1, flag2 })
            w->setVisible(g.address);
        slotLabel->setVisible(g.s7);
        slot->setVisible(g.s7);
        station->setEnabled(g.stationEnabled);
        scan->setEnabled(g.stationEnabled);
        flag1->setEnabled(g.flagsEnabled);
        flag2->setEnabled(g.flagsEnabled);
        group->setVisible(g.busPath);
        file->setText(framework::toQString(f.pathFile));
        entry->clear();
        for (const std::string& e : core.entries())
            entry->addItem(framework::toQString(e));
        // Selecting an item also replaces the text of the edit line, so the path name has to be
        // set afterwards; it may differ from every item, for instance when nothing is selected.
        entry->setCurrentIndex(core.selectedEntry());
        entry->setEditText(framework::toQString(f.pathName));
        rows->showRows(core.rows());
        // Told after the widgets hold the new state, then cleared so that the next refresh does
        // not tell it again.
        tell(core.message());
        core.clearMessage();
        dialog.adjustSize();
    };
    // Brings the widgets' values into the core before an action uses them. Station, slot and flags
    // are handed over each time, but the path file and the entry name only after typing, because
    // their KillFocus methods stand for leaving an edited field. Each flag is dropped before the
    // core is called, so one edit is processed once. A pending path edit goes first, and the entry
    // edit is then not looked at in the same call.
    auto takeEdits = [&] {
        core.setStation(station->value());
        core.setRackSlot(slot->value());
        core.setDriverFlags(flag1->isChecked(), flag2->isChecked());
        if (pathEdited) {
            pathEdited = false;
            core.setPathFileText(framework::fromQString(file->text()));
            core.OnPathKillFocus();
        } else if (entryEdited) {
            entryEdited = false;
            core.setEntryText(framework::fromQString(entry->currentText()));
            core.OnEntryKillFocus();
        }
    };
    // The box ends up as the core's fields say, not necessarily as clicked, because show() sets it
    // again after the core has handled the change.
    QObject::connect(l1, &QCheckBox::toggled, &dialog, [&](bool on) {
        takeEdits();
        core.OnL1BusAccess(on);
        show();
    });
    QObject::connect(busPath, &QCheckBox::toggled, &dialog, [&](bool on) {
        takeEdits();
        core.OnBusPathSelection(on);
        show();
    });
    QObject::connect(file, &QLineEdit::textEdited, &dialog, [&] { pathEdited = true; });
    // Qt emits editingFinished on Enter and on loss of focus, even when nothing was typed. The
    // flag keeps a mere walk through the field from reaching the core.
    QObject::connect(file, &QLineEdit::editingFinished, &dialog, [&] {
        if (!pathEdited)
            return;
        takeEdits();
        show();
    });
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString current = file->text();
        // Keeps everything up to and including the last separator of either kind: in "/plc/a.dat"
        // the last one is at index 4, so left(5) gives "/plc/". A bare file name finds none, and
        // -1 + 1 = 0 leaves the folder empty.
        const QString folder = current.isEmpty() ? QString() : current.left(std::max(current.lastIndexOf(QLatin1Char('/')), current.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (const auto chosen = chooseFile(&dialog, kPathFileFilter, folder, QString())) {
            core.OnBrowsePathFile(framework::fromQString(*chosen));
            show();
        }
    });
    QObject::connect(entry->lineEdit(), &QLineEdit::textEdited, &dialog, [&] { entryEdited = true; });
    QObject::connect(entry->lineEdit(), &QLineEdit::editingFinished, &dialog, [&] {
        if (!entryEdited)
            return;
        takeEdits();
        show();
    });
    // Choosing from the list replaces whatever was typed, so the pending edit is dropped and not
    // sent as a new name.
    QObject::connect(entry, &QComboBox::activated, &dialog, [&](int i) {
        entryEdited = false;
        core.OnEntrySelChange(i);
        show();
    });
    QObject::connect(rows, &BusPathRowsWidget::levelChosen, &dialog, [&](int level, int option) {
        takeEdits();
        core.OnLevelChanged(level, option);
        show();
    });
    // Typed text goes to the core at each change and without show(), so the rows are not refilled
    // under the user's cursor. For this reason takeEdits() has no need to read the rows.
    QObject::connect(rows, &BusPathRowsWidget::columnAEdited, &dialog,
        [&](int level, const QString& t) { core.setColumnA(level, framework::fromQString(t)); });
    QObject::connect(rows, &BusPathRowsWidget::columnBEdited, &dialog,
        [&](int level, const QString& t) { core.setColumnB(level, framework::fromQString(t)); });
    QObject::connect(scan, &QPushButton::clicked, &dialog, [&] {
        takeEdits();
        // The function may be unset, and calling an empty std::function throws. When the scan
        // yields no station, the core keeps the one takeEdits() has just stored.
        if (env.scanStations)
            if (const auto found = env.scanStations())
                core.setStation(*found);
        show();
    });
    QObject::connect(rename, &QPushButton::clicked, &dialog, [&] {
        takeEdits();
        const std::string old = core.currentEntryName();
        // Asked only after takeEdits(), since an entry name typed a moment ago can change which
        // entry is current. Without a current entry there is nothing to rename.
        if (old.empty())
            return;
        if (const auto name = askNewName(&dialog, old))
            core.OnRenameRecord(*name);
        show();
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        takeEdits();
        const std::string name = core.currentEntryName();
        if (name.empty())
            return;
        if (framework::AskYesNoIdStr(kDeleteQuestion, name) == kAnswerYes)
            core.OnDeleteRecord();
        show();
    });
    QObject::connect(projectFiles, &QPushButton::clicked, &dialog, [&] {
        takeEdits();
        PathFileMessage error;
        // With no record selected, 0 is passed. The opened core lives in this handler, which is
        // enough because the files dialog is modal and returns before the handler ends.
        std::optional<S5ProjectFilesDlg> files = S5ProjectFilesDlg::open(core.pathFile(), core.record().value_or(0), &error);
        if (!files) {
            framework::ShowMessageId(kPathFileNotOpened);
            return;
        }
        runProjectFilesDialog(&dialog, *files);
    });
    // Shared by Apply and OK. The refresh runs on failure too, so that the core's message is told
    // and the dialog stays open with the state the core holds.
    auto apply = [&] {
        takeEdits();
        const bool ok = core.OnApply();
        show();
        return ok;
    };
    // Apply has a role for which the button box emits neither accepted nor rejected, so the button
    // itself is connected.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog, [&] { apply(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (apply())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    show();
    // False after Cancel, even if an earlier Apply succeeded. Cancelling does not undo what the
    // core has already taken in, so a caller must not expect its earlier state back.
    return dialog.exec() == QDialog::Accepted;
}

bool runProjectFilesDialog(QWidget* parent, S5ProjectFilesDlg& core)
{
    using connection::ProjectFile;
    auto text = [](int control, const char* fallback) {
        return framework::dialogText(kFilesDialog, uint32_t(control), QString::fromLatin1(fallback));
    };
    // One row of the dialog: the file it stands for, the numbers of its three controls, the string
    // id of its browse filter, and the caption handed over as fallback text.
    struct Field
    {
        ProjectFile file;
        int edit;
        int button;
        int label;
        uint32_t filter;
        const char* caption;
    };
    const Field fields[] = {
        { ProjectFile::Ap, 3003, 2998, 3013, kPathFileFilter, "Path file" },
        { ProjectFile::St, 3004, 2999, 3014, 10096, "Program file" },
        { ProjectFile::Z0, 3005, 3000, 3015, 10122, "Symbol file" },
        { ProjectFile::F1, 3006, 3002, 3016, 20270, "Footer file" },
        { ProjectFile::Dr, 1487, 3001, 3017, 20278, "Printer settings" },
    };
    // Runs before the edits are created, so they are filled with the texts the core holds after
    // the check.
    core.CheckFields();
    QDialog dialog(parent);
    dialog.setObjectName(QString::number(kFilesDialog));
    dialog.setWindowTitle(text(0, "Project files"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Filled in the order of fields, so edits[i] belongs to fields[i]; the OK handler pairs them
    // by index.
    std::vector<QLineEdit*> edits;
    int row = 0;
    for (const Field& f : fields) {
        grid->addWidget(named(new QLabel(text(f.label, f.caption), &dialog), f.label), row, 0);
        auto* edit = named(new QLineEdit(framework::toQString(core.text(f.file)), &dialog), f.edit);
        edit->setMaxLength(256);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('W'))));
        grid->addWidget(edit, row, 1);
        auto* browse = named(new QPushButton(text(f.button, "Browse..."), &dialog), f.button);
        grid->addWidget(browse, row, 2);
        edits.push_back(edit);
        // The loop's edit pointer is gone by the time of a click, so it is captured by value, as
        // is the row's data. The typed text is stored first, so the core knows it when asked for
        // the start folder and file name.
        QObject::connect(browse, &QPushButton::clicked, &dialog, [&, f, edit] {
            core.setText(f.file, framework::fromQString(edit->text()));
            const auto chosen = chooseFile(&dialog, f.filter, framework::toQString(core.browseFolder()),
                framework::toQString(core.browseStart(f.file)));
            if (!chosen)
                return;
            core.browsed(f.file, framework::fromQString(*chosen));
            // Read back from the core and not from the choice, so the edit shows the path in the
            // form the core keeps.
            edit->setText(framework::toQString(core.text(f.file)));
        });
        ++row;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    named(buttons->button(QDialogButtonBox::Ok), 1);
    named(buttons->button(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        for (size_t i = 0; i < edits.size(); ++i)
            core.setText(fields[i].file, framework::fromQString(edits[i]->text()));
        // A value here is the reason for refusal: it is told and the dialog stays open with the
        // typed texts. Only an empty result closes it with true.
        if (const std::optional<PathFileMessage> e = core.OnOK()) {
            framework::ShowMessageText(messageText(*e, framework::loadString(e->id)));
            return;
        }
        dialog.accept();
    });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarlon::buspath
