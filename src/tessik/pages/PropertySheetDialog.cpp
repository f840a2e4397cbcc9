/*
 * Puts a PropertySheet behind Qt tabs and keeps the two in step. The constructor adds an empty
 * scroll area per page, starts the sheet and builds the active page; a later tab change goes
 * through setActivePage first and builds its page only once the sheet agrees. m_shown holds the
 * tab the sheet last accepted, so a refused change can be turned back. The sheet is held by
 * reference and must outlive the dialog.
 */
#include "tessik/pages/PropertySheetDialog.h"

#include "tessik/pages/AnalogGridWidget.h"
#include "tessik/pages/PageWidget.h"
#include "tessik/pages/SignalPages.h"

#include "framework/Texts.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarlon::tessik {

namespace {

// The inner arg call turns "%%1" into the marker itself, "%1" for i = 0 and "%2" for i = 1, which
// is then replaced by that argument.
QString refusalText(const Refusal& refusal)
{
    QString text = framework::loadQString(refusal.message);
    for (size_t i = 0; i < refusal.arguments.size(); ++i)
        text.replace(QStringLiteral("%%1").arg(i + 1), framework::toQString(refusal.arguments[i]));
    return text;
}

} // namespace

PropertySheetDialog::PropertySheetDialog(PropertySheet& sheet, int firstPage, QWidget* parent)
    : QDialog(parent)
    , m_sheet(sheet)
    , m_tabs(new QTabWidget(this))
    , m_built(size_t(sheet.pageCount()), false)
{
    setWindowTitle(framework::toQString(sheet.caption()));
    for (int i = 0; i < sheet.pageCount(); ++i) {
        auto* holder = new QScrollArea(m_tabs);
        holder->setWidgetResizable(true);
        holder->setFrameShape(QFrame::NoFrame);
        m_tabs->addTab(holder, framework::dialogText(sheet.page(i).dialogTemplate(), 0));
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    m_sheet.start(firstPage);
    m_shown = m_sheet.activePage();
    if (m_shown >= 0) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_shown);
        showPage(m_shown);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == m_shown)
            return;
        if (const std::optional<Refusal> refusal = m_sheet.setActivePage(index)) {
            // The tab bar has already switched when this signal arrives, so a refusal has to
            // switch it back; with signals blocked that does not enter this handler again.
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(m_shown);
            QtSheetRunner(this).message(*refusal);
            return;
        }
        m_shown = index;
        showPage(index);
    });
}

PropertySheetDialog::~PropertySheetDialog()
{
    // The page widgets go before the pages they show.
    for (int i = 0; i < m_tabs->count(); ++i) {
        // takeWidget hands ownership to the caller, hence the delete. It runs before the members
        // are destroyed, so a PageWidget also goes before its runner in m_runners.
        if (auto* holder = qobject_cast<QScrollArea*>(m_tabs->widget(i)))
            delete holder->takeWidget();
    }
}

void PropertySheetDialog::showPage(int index)
{
    if (index < 0 || m_built[size_t(index)])
        return;
    m_built[size_t(index)] = true;
    auto* holder = static_cast<QScrollArea*>(m_tabs->widget(index));
    PropertyPage& page = m_sheet.page(index);
    QWidget* widget = nullptr;
    if (auto* grid = dynamic_cast<AnalogGridPage*>(&page)) {
        widget = new AnalogGridWidget(*grid);
    } else {
        // PageWidget is given a reference to the runner, so the dialog keeps it; through
        // unique_ptr its address holds while the vector grows.
        m_runners.push_back(std::make_unique<QtSheetRunner>(this));
        widget = new PageWidget(page, *m_runners.back());
    }
    widget->setEnabled(!m_sheet.readOnly());
    holder->setWidget(widget);
    fitPage(*holder, *widget);
}

// A page made later than the sheet's first one may want more room: the
// sheet grows to show it whole, as far as the screen allows.
void PropertySheetDialog::fitPage(QScrollArea& holder, QWidget& page)
{
    // The page built in the constructor comes before the dialog is visible, so nothing is resized
    // for it here.
    if (!isVisible())
        return;
    // Negative differences become 0: a hint of 500x300 in a viewport of 400x350 grows the sheet by
    // 100x0.
    const QSize grow = (page.sizeHint() - holder.viewport()->size()).expandedTo(QSize(0, 0));
    if (grow.isNull())
        return;
    QSize wanted = size() + grow;
    if (QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    // The screen bound may be smaller than the present size; expanding to size() keeps the sheet
    // from shrinking.
    resize(wanted.expandedTo(size()));
}

void PropertySheetDialog::accept()
{
    // The button signal reaches this override through the virtual QDialog::accept; returning early
    // keeps the dialog open on the refused page.
    if (const std::optional<Refusal> refusal = m_sheet.ok()) {
        QtSheetRunner(this).message(*refusal);
        return;
    }
    QDialog::accept();
}

bool QtSheetRunner::runSheet(PropertySheet& sheet, int firstPage)
{
    PropertySheetDialog dialog(sheet, firstPage, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtSheetRunner::message(const Refusal& refusal)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tessik"), refusalText(refusal), QMessageBox::Ok, m_parent);
    box.button(QMessageBox::Ok)->setObjectName(QStringLiteral("1"));
    box.exec();
}

void QtSheetRunner::showMessage(QWidget* parent, uint32_t id)
{
    QtSheetRunner(parent).message(Refusal { id, 0, {} });
}

} // namespace tarlon::tessik
