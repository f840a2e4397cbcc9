// The block directory window.

#include "directory/DirectoryView.h"

#include "directory/core/ProgramDoc.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace tarlon::directory {

DirectoryView::DirectoryView(ProgramDoc* document, QWidget* parent)
    : View(document, parent)
    , m_rows(document->program(),
          directoryEnvironment().loadFilter ? directoryEnvironment().loadFilter() : kDefaultFilter)
    , m_model(m_rows, this)
    , m_selection(m_rows)
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("blockDirectory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    m_table->setModel(&m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionsMovable(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(false);
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setFont(QFont(QStringLiteral("Monospace")));
    // The current row grey, the current cell navy.
    m_table->setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: rgb(192,192,192); selection-color: black; }"));
    m_table->installEventFilter(this);

    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const std::optional<size_t> row = currentRow();
        const BlockKey* key = row ? m_rows.GetRowKey(*row) : nullptr;
        const BlockKey remembered = key ? *key : BlockKey {};
        const bool again = m_rows.sortColumn() && int(*m_rows.sortColumn()) == section;
        const bool descending = again && !m_rows.sortDescending();
        m_model.sort(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_table->horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        if (key)
            setCurrentRow(m_rows.GetRowOfKey(remembered).value_or(0));
    });
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        m_rows.toggleSelection(size_t(index.row()));
        m_model.markChanged(index.row());
    });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            openCurrent();
    });
    addCommands();
}

DirectoryView::~DirectoryView() = default;

QSize DirectoryView::sizeHint() const
{
    return { 720, 420 };
}

ProgramDoc& DirectoryView::program() const { return *static_cast<ProgramDoc*>(GetDocument()); }

std::optional<size_t> DirectoryView::currentRow() const
{
    const QModelIndex index = m_table->currentIndex();
    if (!index.isValid() || size_t(index.row()) >= m_rows.rowCount())
        return std::nullopt;
    return size_t(index.row());
}

void DirectoryView::setCurrentRow(size_t row)
{
    if (row < m_rows.rowCount())
        m_table->setCurrentIndex(m_model.index(int(row), 0));
}

void DirectoryView::addCommands()
{
    framework::CommandTable& table = commands();
    table.add(cmd::kRebuildRows, [this] { Refresh(1); });
    table.add(cmd::kOpenBlock, [this] { openCurrent(); });
    for (int id : { cmd::kToggleRow, cmd::kDeselectAll, cmd::kSelectAll, cmd::kSelectRowType, cmd::kDeselectComments,
             cmd::kSelectComments, cmd::kDeselectPlcTypes, cmd::kSelectPlcTypes, cmd::kSwapSelection })
        table.add(id, [this, id] { runSelection(id); });
    for (int id : FilterCommands()) {
        const int bit = *FilterBitOfCommand(id);
        table.add(
            id, [this, bit] { toggleFilter(bit); }, {}, [this, bit] { return (m_rows.filter() >> bit) & 1; });
    }
}

void DirectoryView::runSelection(int id)
{
    m_selection.run(id, currentRow());
    m_model.marksChanged();
}

void DirectoryView::toggleFilter(int bit)
{
    m_rows.setFilter(m_rows.filter() ^ (1u << bit));
    if (directoryEnvironment().storeFilter)
        directoryEnvironment().storeFilter(m_rows.filter());
    CS5Doc& doc = program().program();
    doc.SetLocalRefresh(true);
    Refresh(1);
    doc.SetLocalRefresh(false);
}

void DirectoryView::openCurrent()
{
    const std::optional<size_t> row = currentRow();
    if (const BlockKey* key = row ? m_rows.GetRowKey(*row) : nullptr)
        programEditors().editBlock(program(), *key);
}

void DirectoryView::OnInitialUpdate()
{
    CS5Doc& doc = program().program();
    doc.SetLocalRefresh(true);
    if (directoryEnvironment().options)
        m_rows.options = directoryEnvironment().options(doc);
    doc.RebuildKeyLists();
    m_model.reload();
    m_table->resizeColumnsToContents();
    setCurrentRow(0);
}

void DirectoryView::OnUpdate(framework::DocumentObserver*, int hint)
{
    Refresh(hint);
    program().program().SetLocalRefresh(false);
}

void DirectoryView::Refresh(int hint)
{
    CS5Doc& doc = program().program();
    const std::optional<size_t> row = currentRow();
    const BlockKey* current = row ? m_rows.GetRowKey(*row) : nullptr;
    const std::optional<BlockKey> remembered = current ? std::optional<BlockKey>(*current) : std::nullopt;
    if (doc.IsOnline() && !doc.IsLocalRefresh())
        doc.GetProgramFile().RereadPlcDirectory(uint32_t(hint));
    if (hint != 1) {
        std::vector<BlockKey> selected;
        for (const BlockKey& key : doc.GetKeyList())
            if (key.selected)
                selected.push_back(key);
        doc.RebuildKeyLists();
        for (const BlockKey& key : selected)
            if (BlockKey* listed = doc.FindKey(key))
                listed->selected = 1;
    }
    if (directoryEnvironment().options)
        m_rows.options = directoryEnvironment().options(doc);
    m_model.reload();
    setCurrentRow(remembered ? m_rows.GetRowOfKey(*remembered).value_or(0) : 0);
}

bool DirectoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!(key->modifiers() & Qt::ShiftModifier)) {
                openCurrent();
                return true;
            }
            break;
        case Qt::Key_Space:
            runSelection(cmd::kToggleRow);
            if (const std::optional<size_t> row = currentRow())
                setCurrentRow(std::min(*row + 1, m_rows.rowCount() - 1));
            return true;
        case Qt::Key_Home:
            if (ctrl) {
                setCurrentRow(0);
                return true;
            }
            break;
        case Qt::Key_End:
            if (ctrl && m_rows.rowCount() > 0) {
                setCurrentRow(m_rows.rowCount() - 1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return View::eventFilter(watched, event);
}

} // namespace tarlon::directory
