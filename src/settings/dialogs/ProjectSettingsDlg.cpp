/*
 * Builds a tabbed dialog from a list of control descriptions and fills it from a record. The
 * constructor runs ProjectDialogValues on an empty record and makes one widget per entry, named by
 * its control id within a page named by its page id; SetRecord runs the same function on the real
 * record and finds the widgets again by those names. Nothing here reads the widgets back, so
 * DoModal reports only how the dialog was closed.
 */
#include "settings/dialogs/ProjectSettingsDlg.h"

#include "framework/Texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

constexpr uint32_t kTabCaptions = 21400;
constexpr uint32_t kCancelText = 21502;
// A combo box's rows are the page's text of its control id plus this.
constexpr uint32_t kRowsOffset = 10000;
constexpr int kPages = 7;

// Swallows the keys (edits and combo boxes) and the mouse buttons of the
// lockable controls while they take no input.
class InputLock : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here and the control never sees it; false lets it go on. The
    // lock state is asked at each event, so a change of it takes effect while the dialog is open.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (LockableControlsEnabled())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return !qobject_cast<QCheckBox*>(watched);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

CProjectSettingsDlg::CProjectSettingsDlg(QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QString::number(kDialog));
    setWindowTitle(framework::dialogText(kDialog, 0));
    m_tabs->setObjectName(QString::number(kTabs));
    // One filter serves the controls of all pages; as a child of the dialog it lives as long as
    // they do.
    auto* lock = new InputLock(this);
    // The controls of each page, made from the values of an empty record
    // (which name every control with its kind).
    const std::vector<ProjectControlValue> controls = ProjectDialogValues(ProjectSettingsRecord());
    for (int page = 0; page < kPages; ++page) {
        // Page ids and tab captions both count up from their first number: page 0 is 30728 with
        // caption 21400, page 6 is 30734 with caption 21406.
        const uint32_t id = kFirstPage + uint32_t(page);
        auto* widget = new QWidget(m_tabs);
        widget->setObjectName(QString::number(id));
        auto* form = new QFormLayout(widget);
        for (const ProjectControlValue& c : controls) {
            if (c.page != id)
                continue;
            // A kind without a case in the switch would leave this null, and the lines after the
            // switch use it unchecked.
            QWidget* control = nullptr;
            const QString label = framework::dialogText(id, c.control);
            switch (c.kind) {
            case ProjectControlValue::Kind::Edit:
            case ProjectControlValue::Kind::Number:
                control = new QLineEdit(widget);
                break;
            case ProjectControlValue::Kind::Check:
                // A check box carries its label itself, so it gets a form row without a separate
                // label.
                control = new QCheckBox(label, widget);
                break;
            case ProjectControlValue::Kind::Combo:
            case ProjectControlValue::Kind::ComboText: {
                auto* combo = new QComboBox(widget);
                // A text "A|B|C" gives rows 0, 1 and 2, the numbers by which SetRecord selects.
                combo->addItems(framework::dialogText(id, c.control + kRowsOffset).split(QLatin1Char('|')));
                control = combo;
                break;
            }
            }
            control->setObjectName(QString::number(c.control));
            control->installEventFilter(lock);
            if (c.kind == ProjectControlValue::Kind::Check)
                form->addRow(control);
            else
                form->addRow(label, control);
        }
        m_tabs->addTab(widget, framework::loadQString(kTabCaptions + uint32_t(page)));
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = buttons->addButton(framework::buttonText(framework::loadString(kCancelText)),
        QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The pages' area of the dialog template: 638 by 290 pixels.
    m_tabs->setMinimumSize(638, 290);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

// The type of the widget found decides which field of the value is shown. A control that is not
// found is null, fails all three casts and is passed over.
void CProjectSettingsDlg::SetRecord(const ProjectSettingsRecord& record)
{
    for (const ProjectControlValue& c : ProjectDialogValues(record)) {
        // The control is looked for below its own page, so its id has to be unique only within
        // that page.
        QWidget* page = m_tabs->findChild<QWidget*>(QString::number(c.page));
        QWidget* control = page ? page->findChild<QWidget*>(QString::number(c.control)) : nullptr;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(framework::toQString(c.text));
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            check->setChecked(c.checked);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // A text that is not among the rows gives -1 from findText. A row number outside the
            // list ends the same way: with three rows, row 3 becomes -1, which leaves the combo
            // box without a choice.
            const int row = c.kind == ProjectControlValue::Kind::ComboText ? combo->findText(framework::toQString(c.text))
                                                                           : c.row;
            combo->setCurrentIndex(row >= 0 && row < combo->count() ? row : -1);
        }
    }
    m_tabs->setCurrentIndex(0);
}

int CProjectSettingsDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace tarlon::shell
