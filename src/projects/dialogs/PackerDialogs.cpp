/*
 * Builds the packer settings, packer choice and folder browser dialogs in Qt and leaves their
 * rules to PackerSettings, PackerChoice and the folder functions. In the settings dialog a value
 * travels from its widget through storeControl into the live list, and fillRows and showEntry
 * bring the list back into the widgets. The other two dialogs collect a result in m_chosen or
 * m_path, which the caller reads after DoModal has reported OK. Widgets carry their control ids as
 * object names, and the settings dialog reads these back to find the field an event belongs to.
 */
#include "projects/dialogs/PackerDialogs.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "projects/FolderChoice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarlon::projects {

namespace {

// The new-folder name dialog.
constexpr uint32_t kNameTemplate = 223;

QString text(uint32_t dialog, uint32_t control, const char* fallback)
{
    return framework::dialogText(dialog, control, QString::fromLatin1(fallback));
}

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The object names are the same numbers endCode reports for the two buttons.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    return buttons;
}

// Callers compare with 1 for OK; closing the window counts as rejected and gives 2 like Cancel.
int endCode(int result)
{
    return result == QDialog::Accepted ? 1 : 2;
}

} // namespace

// ---- packer settings ----

CPackerDlg::CPackerDlg(std::vector<PackerEntry>& packers, QWidget* parent)
    : QDialog(parent)
    , m_rules(packers)
    , m_list(new QListWidget(this))
    , m_s5Type(new QComboBox(this))
    , m_s7Type(new QComboBox(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(text(kTemplate, 0, "Packers"));
    m_list->setObjectName(QString::number(kPackerListControl));
    auto* form = new QFormLayout;
    // Runs parallel to PackerTextFields: n advances once per field, so a field added or moved
    // there needs the same change here.
    const char* const fallbacks[] = { "Name", "File filter", "Packer program", "Unpacker program",
        "Parameters to pack", "Parameters to unpack", "Parameters to split over disks",
        "Parameters to pack with full paths", "Parameters for incremental packing",
        "Parameters for recursive packing", "Parameters to set the archive bit" };
    size_t n = 0;
    for (const PackerField& field : PackerTextFields()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(field.control));
        // A limit of 0 means none in the table, but setMaxLength(0) would let no character in.
        if (field.maxLength)
            edit->setMaxLength(int(field.maxLength));
        // Leaving the field is what stores typed text; see eventFilter.
        edit->installEventFilter(this);
        m_edits[field.control] = edit;
        QWidget* row = edit;
        // The two program fields get a browse button beside the edit; 0 marks a field without one.
        const int browseId = field.text == &PackerEntry::packer ? kBrowsePackerControl
            : field.text == &PackerEntry::unpacker             ? kBrowseUnpackerControl
                                                               : 0;
        if (browseId) {
            row = new QWidget(this);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* browseButton = new QPushButton(text(kTemplate, uint32_t(browseId), "..."), row);
            browseButton->setMaximumWidth(40);
            browseButton->setObjectName(QString::number(browseId));
            line->addWidget(edit);
            line->addWidget(browseButton);
            // Copies the control id into the handler, since it runs long after this loop has
            // ended.
            connect(browseButton, &QPushButton::clicked, this, [this, control = field.control] { browse(control); });
        }
        // Caption ids lie 10000 above the field's control: 2988 takes its caption from 12988.
        form->addRow(text(kTemplate, uint32_t(field.control) + 10000, fallbacks[n++]), row);
    }
    for (QComboBox* box : { m_s5Type, m_s7Type }) {
        // The item index is the pack type itself, so text 21300 must stay at index 0 and 21303 at
        // index 3.
        for (int i = 0; i < kPackTypeCount; ++i)
            box->addItem(framework::loadQString(archive_text::kPackTypeFirst + uint32_t(i)));
        box->installEventFilter(this);
    }
    m_s5Type->setObjectName(QString::number(kS5PackTypeControl));
    m_s7Type->setObjectName(QString::number(kS7PackTypeControl));
    form->addRow(text(kTemplate, kS5PackTypeControl + 10000, "S5 pack type"), m_s5Type);
    form->addRow(text(kTemplate, kS7PackTypeControl + 10000, "S7 pack type"), m_s7Type);

    auto* newButton = new QPushButton(text(kTemplate, kNewPackerControl, "&New"), this);
    newButton->setObjectName(QString::number(kNewPackerControl));
    auto* deleteButton = new QPushButton(text(kTemplate, kDeletePackerControl, "&Delete"), this);
    deleteButton->setObjectName(QString::number(kDeletePackerControl));
    auto* left = new QVBoxLayout;
    left->addWidget(m_list);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(newButton);
    rowButtons->addWidget(deleteButton);
    left->addLayout(rowButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Skips a row the rules have selected already, so the fields are not loaded again over
        // text still being typed.
        if (row == m_rules.selected())
            return;
        m_rules.select(row);
        showEntry();
    });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so showEntry
    // can fill the boxes without storing anything.
    connect(m_s5Type, &QComboBox::activated, this, [this] { storeControl(kS5PackTypeControl); });
    connect(m_s7Type, &QComboBox::activated, this, [this] { storeControl(kS7PackTypeControl); });
    connect(newButton, &QPushButton::clicked, this, [this] {
        m_rules.addNew(framework::loadString(kNewPackerName));
        // The rows come first and the fields second, both following the selection that addNew has
        // moved to the new entry.
        fillRows();
        showEntry();
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        // A refused removal leaves the list and selection as they were, so there is nothing to
        // redraw.
        if (!m_rules.removeSelected())
            return;
        fillRows();
        showEntry();
    });
    // The rules select row 0 of a list that is not empty, so the dialog opens with the first entry
    // shown.
    fillRows();
    showEntry();
}

int CPackerDlg::DoModal()
{
    return endCode(exec());
}

bool CPackerDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Stores the field being left, text or pack type, and then passes the event on, because the
    // widget still needs its own focus handling.
    if (event->type() == QEvent::FocusOut) {
        const int control = watched->objectName().toInt();
        storeControl(control);
    }
    return QDialog::eventFilter(watched, event);
}

void CPackerDlg::fillRows()
{
    // Clearing and refilling moves the widget's current row. Unblocked, those changes would reach
    // the row handler, which would change the selection in m_rules before setCurrentRow below
    // could restore it.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const std::string& name : m_rules.rowNames())
        m_list->addItem(framework::toQString(name));
    m_list->setCurrentRow(m_rules.selected());
}

void CPackerDlg::showEntry()
{
    // Null when nothing is selected; the texts are then emptied and the boxes show no choice.
    // Filling the widgets stores nothing, as storing hangs on focus loss and user choice.
    const PackerEntry* entry = m_rules.current();
    for (const PackerField& field : PackerTextFields())
        m_edits[field.control]->setText(entry ? framework::toQString(entry->*field.text) : QString());
    // A stored type above 3 is shown as 3, the program file alone, which is how PackType treats
    // other values. The entry keeps its number, say 7, until the box is used or loses focus, and
    // then becomes 3.
    m_s5Type->setCurrentIndex(entry ? std::min<int>(entry->s5PackType, kPackTypeCount - 1) : -1);
    m_s7Type->setCurrentIndex(entry ? std::min<int>(entry->s7PackType, kPackTypeCount - 1) : -1);
}

void CPackerDlg::storeControl(int control)
{
    if (control == kS5PackTypeControl || control == kS7PackTypeControl) {
        const QComboBox* box = control == kS5PackTypeControl ? m_s5Type : m_s7Type;
        // An index of -1 means no choice; cast to uint16_t it would be stored as 65535.
        if (box->currentIndex() >= 0)
            m_rules.storePackType(control, uint16_t(box->currentIndex()));
        return;
    }
    const auto edit = m_edits.find(control);
    // Ids outside the map are ignored; find, unlike operator[], adds no null edit for them.
    if (edit == m_edits.end())
        return;
    // The list shows names only, so it is rebuilt just when store reports a changed name.
    if (m_rules.store(control, framework::fromQString(edit->second->text())))
        fillRows();
}

void CPackerDlg::browse(int control)
{
    framework::FileDialogRequest request;
    request.filter = framework::loadString(archive_text::kProgramFilesFilter);
    const std::optional<std::string> path = framework::chooseFile(this, request);
    // Cancel leaves the field as it is.
    if (!path)
        return;
    m_edits[control]->setText(framework::toQString(*path));
    // Setting the text causes no focus loss, so the path is stored here. It is read back from the
    // edit, after the edit's length limit has been applied.
    storeControl(control);
}

// ---- packer choice ----

CSelectPackerDlg::CSelectPackerDlg(const std::vector<PackerEntry>& packers, QWidget* parent)
    : QDialog(parent)
    , m_packers(packers)
    , m_list(new QListWidget(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(text(kTemplate, 0, "Choose a packer"));
    m_list->setObjectName(QString::number(kList));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { take(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Makes the clicked item current first, because take reads the current row and not the item.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_list->setCurrentItem(item);
        take();
    });
}

int CSelectPackerDlg::DoModal()
{
    // Filled here and not in the constructor, since the rows depend on the mode, which the caller
    // sets between construction and this call.
    m_rows = PackerChoice(m_packers, m_mode == 1 ? PackerMode::Pack : PackerMode::Restore);
    m_list->clear();
    for (const std::string& name : m_rows.names)
        m_list->addItem(framework::toQString(name));
    // Preselects the first row so that OK works at once. An empty list has current row -1, which
    // take turns into the choice -1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    return endCode(exec());
}

void CSelectPackerDlg::take()
{
    // Translates the row into a position in the whole packer list, because entries without a
    // program for this mode have no row.
    m_chosen = m_rows.entryOfRow(m_list->currentRow());
    accept();
}

// ---- folder browser ----

CFolderDlg::CFolderDlg(const std::string& start, QWidget* parent)
    : QDialog(parent)
    , m_model(new QFileSystemModel(this))
    , m_tree(new QTreeView(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(text(kTemplate, 0, "Choose a folder"));
    // Folders only, without the "." and ".." entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree->setObjectName(QString::number(kTree));
    m_tree->setModel(m_model);
    // Column 0 holds the name; the file details after it are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_tree->setMinimumSize(320, 360);
    auto* newFolder = new QPushButton(text(kTemplate, kNewFolder, "&New folder..."), this);
    newFolder->setObjectName(QString::number(kNewFolder));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(newFolder);
    QDialogButtonBox* buttons = okCancel(this);
    bottom->addWidget(buttons, 1);
    layout->addLayout(bottom);
    connect(newFolder, &QPushButton::clicked, this, [this] { onNewFolder(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const std::string path = selectedPath();
        // Without a selected folder m_path stays unchanged and the dialog still ends with OK;
        // chooseFolder takes an empty path as a cancel.
        if (!path.empty())
            m_path = path;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!start.empty())
        selectPath(start);
}

int CFolderDlg::DoModal()
{
    return endCode(exec());
}

void CFolderDlg::selectPath(const std::string& path)
{
    const QModelIndex index = m_model->index(framework::toQString(path));
    // A path the model does not know keeps the present selection.
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->expand(index);
}

std::string CFolderDlg::selectedPath() const
{
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return {};
    // An empty result means no selection; the root still comes back as "/", so the two cannot be
    // confused.
    return ChosenFolderPath(framework::fromQString(m_model->filePath(index)));
}

bool CFolderDlg::createFolder(const std::string& name)
{
    const std::string parent = selectedPath();
    if (parent.empty())
        return false;
    const std::optional<std::filesystem::path> folder = CreateSubfolder(parent, name);
    if (!folder)
        return false;
    // Selects the folder, new or already there, so that OK returns it and a further new folder
    // would go below it.
    selectPath(folder->string());
    return true;
}

void CFolderDlg::onNewFolder()
{
    // The new folder needs a parent, so no name is asked for without a selection.
    if (selectedPath().empty())
        return;
    // Lives on the stack and owns its widgets, which go with it on return.
    QDialog ask(this);
    ask.setObjectName(QString::number(kNameTemplate));
    ask.setWindowTitle(text(kNameTemplate, 0, "New folder"));
    auto* edit = new QLineEdit(&ask);
    edit->setObjectName(QStringLiteral("1612"));
    edit->setMaxLength(int(kMaxFolderName));
    auto* layout = new QFormLayout(&ask);
    layout->addRow(text(kNameTemplate, 1611, "Name"), edit);
    QDialogButtonBox* buttons = okCancel(&ask);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    // The name is taken only after OK; createFolder reads the tree's selection again for the
    // parent, which the modal question has kept from changing by hand.
    if (ask.exec() == QDialog::Accepted)
        createFolder(framework::fromQString(edit->text()));
}

} // namespace tarlon::projects
