/*
 * Fills a dock with the module catalogue and turns mouse and keyboard input on it into two
 * callbacks. The catalogue builds the tree through the private sink interface (insertItem,
 * selectItem) and knows the nodes as plain integers, which are the item pointers themselves.
 * Selecting a node looks its entry up by that integer, shows the description and, for a node
 * without children, calls the select hook. Double click and space bar end in the insert hook,
 * which takes no argument and relies on the selection made before.
 */
#include "tessik/window/CatalogueBar.h"

#include "tessik/app/TessikIds.h"

#include "framework/Texts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarlon::tessik {

namespace {
// Reverses the cast made in insertItem; the integer is valid as long as the tree still holds the
// item.
QTreeWidgetItem* itemFrom(uintptr_t item)
{
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
} // namespace

CatalogueBar::CatalogueBar(QWidget* parent, Hooks hooks)
    : QDockWidget(parent)
    , m_hooks(std::move(hooks))
    , m_tree(new QTreeWidget)
    , m_description(new QLineEdit)
{
    setObjectName(QStringLiteral("CatalogueBar"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_tree->setObjectName(QStringLiteral("CatalogueTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setExpandsOnDoubleClick(true);
    m_description->setObjectName(QStringLiteral("CatalogueDescription"));
    m_description->setReadOnly(true);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_description);
    setWidget(body);
    // Must run before the catalogue is built, since insertItem names the root after the window
    // title set here.
    retranslate();

    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item, int) { onDoubleClick(item); });
    // Comes last because the build calls back into insertItem and selectItem, which need the
    // finished tree. The signals are already connected, so a selection made during the build takes
    // the normal path through onSelectionChanged.
    m_catalogue.BuildHWKatalog(this);
}

void CatalogueBar::retranslate()
{
    setWindowTitle(framework::loadQString(text::kCatalogueTitle));
    // On the call from the constructor the tree is still empty, and just the title is set.
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        root->setText(0, windowTitle());
}

// A parent of 0 makes a top-level item, and the text passed for it is ignored in favour of the
// window title. The returned integer is the handle for later calls.
uintptr_t CatalogueBar::insertItem(uintptr_t parent, const std::string& text, bool bold)
{
    auto* item = parent ? new QTreeWidgetItem(itemFrom(parent)) : new QTreeWidgetItem(m_tree);
    // The root is the catalogue itself, named in the person's language (the
    // catalogue's own name for it is its German stand-by name).
    item->setText(0, parent ? framework::toQString(text) : windowTitle());
    if (bold) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
    }
    return reinterpret_cast<uintptr_t>(item);
}

void CatalogueBar::selectItem(uintptr_t item)
{
    m_tree->setCurrentItem(itemFrom(item));
}

QTreeWidgetItem* CatalogueBar::itemOf(const CHWKatalogEntry& entry) const
{
    return itemFrom(entry.m_ptreeitemAct);
}

void CatalogueBar::onSelectionChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const CHWKatalogEntry* entry = m_catalogue.FindKatalogEntry(reinterpret_cast<uintptr_t>(item));
    if (!entry)
        return;
    // The order number and its colon are left out when the entry has none.
    std::string text;
    if (!entry->m_zqdbEntry.m_cstrSerNum.empty())
        text = entry->m_zqdbEntry.m_cstrSerNum + ": ";
    text += entry->m_zqdbEntry.m_cstrBeschreibung;
    m_description->setText(framework::toQString(text));
    // Puts the cursor at the start so that a description longer than the field shows its
    // beginning.
    m_description->setCursorPosition(0);
    // A node without children counts as a module; folders just show their description.
    if (item->childCount() == 0 && m_hooks.select)
        m_hooks.select(*entry);
}

void CatalogueBar::onDoubleClick(QTreeWidgetItem* item)
{
    if (!item || item->childCount() != 0)
        return;
    // Makes the item current first, so that the selection handler has reported the module before
    // the insert hook runs.
    m_tree->setCurrentItem(item);
    if (m_hooks.insert)
        m_hooks.insert();
}

bool CatalogueBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        if (QTreeWidgetItem* item = m_tree->currentItem()) {
            if (item->childCount() != 0)
                item->setExpanded(!item->isExpanded());
            else if (m_hooks.insert)
                m_hooks.insert();
        }
        // The key is consumed even when no item is current, so the tree's own handling of the
        // space bar does not run.
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

} // namespace tarlon::tessik
