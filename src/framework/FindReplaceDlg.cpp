/*
 * Builds the find and replace dialog in the constructor and carries values between the public
 * members and the controls. A caller sets the members and the scope before DoModal(); showing the
 * dialog copies them into the controls, and only accepting copies the controls back, so a
 * cancelled dialog leaves the members as they were. A control with an id bears it as decimal text
 * in its object name, which is how control() finds it.
 */
#include "framework/FindReplaceDlg.h"

#include "framework/CommandIds.h"
#include "framework/Texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarlon::framework {

namespace {
constexpr uint32_t kSearchLabel = 1001;
constexpr uint32_t kStartGroup = 1002;
} // namespace

CFindReplaceDlg::CFindReplaceDlg(QWidget* parent, int replaceMode)
    : QDialog(parent)
    , m_replaceMode(replaceMode)
    , m_search(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_replaceLabel(new QLabel(this))
    , m_start(new QButtonGroup(this))
{
    setWindowTitle(dialogText(kTemplate, 0, QStringLiteral("Find")));
    m_search->setObjectName(QString::number(kSearchEdit));
    m_replace->setObjectName(QString::number(kReplaceEdit));
    m_replaceLabel->setObjectName(QString::number(kReplaceLabel));
    // The limit also cuts text set by the program: a longer member text comes back from OK as its
    // first 80 characters.
    m_search->setMaxLength(kTextLimit);
    m_replace->setMaxLength(kTextLimit);
    m_replaceLabel->setText(dialogText(kTemplate, kReplaceLabel));
    m_replaceLabel->setBuddy(m_replace);
    auto* searchLabel = new QLabel(dialogText(kTemplate, kSearchLabel), this);
    searchLabel->setBuddy(m_search);
    auto* texts = new QFormLayout;
    texts->addRow(searchLabel, m_search);
    texts->addRow(m_replaceLabel, m_replace);

    auto* options = new QVBoxLayout;
    for (size_t i = 0; i < m_checks.size(); ++i) {
        m_checks[i] = new QCheckBox(dialogText(kTemplate, uint32_t(kOptionChecks[i])), this);
        m_checks[i]->setObjectName(QString::number(kOptionChecks[i]));
        options->addWidget(m_checks[i]);
    }
    auto* startBox = new QGroupBox(dialogText(kTemplate, kStartGroup), this);
    auto* starts = new QVBoxLayout(startBox);
    for (size_t i = 0; i < kStartRadios.size(); ++i) {
        auto* radio = new QRadioButton(dialogText(kTemplate, uint32_t(kStartRadios[i])), startBox);
        radio->setObjectName(QString::number(kStartRadios[i]));
        // The button's id is its index in kStartRadios, so checkedId() is the start mode itself:
        // 1778 stands at index 2 and gives direction 2.
        m_start->addButton(radio, int(i));
        starts->addWidget(radio);
    }
    auto* columns = new QHBoxLayout;
    columns->addLayout(options);
    columns->addWidget(startBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(answer::kOk));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(answer::kCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

QWidget* CFindReplaceDlg::control(int id) const
{
    // The search is recursive, so it also reaches the radio buttons inside the group box; an id
    // that no control bears gives null.
    return findChild<QWidget*>(QString::number(id));
}

void CFindReplaceDlg::OnInitDialog()
{
    m_search->setText(toQString(m_searchText));
    m_replace->setText(toQString(m_replaceText));
    // The replacement and the two replace options belong to replacing.
    const bool replacing = m_replaceMode != 0;
    m_replace->setVisible(replacing);
    m_replaceLabel->setVisible(replacing);
    // The line search gives option 3 no meaning: it is kept, not offered.
    m_checks[2]->setVisible(false);
    m_checks[3]->setVisible(replacing);
    m_checks[4]->setVisible(replacing);
    if (replacing)
        setWindowTitle(dialogText(kTemplate, kReplaceCaption, windowTitle()));
    for (size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(m_options[i] != 0);
    // Option 3 has no bit in the mask. A mask of 0x90 disables options 1 and 4; a disabled check
    // still shows its value from m_options.
    m_checks[0]->setEnabled(!(m_disabled & kNoOption1));
    m_checks[1]->setEnabled(!(m_disabled & kNoOption2));
    m_checks[3]->setEnabled(replacing && !(m_disabled & kNoOption4));
    m_checks[4]->setEnabled(replacing && !(m_disabled & kNoOption5));
    const bool noStart = m_disabled & kNoStartChoice;
    // The order is that of the start modes. The mask 0x0E leaves only forwards, which has no bit
    // of its own and goes off only with the whole group.
    const std::array<bool, 4> offered { true, !(m_disabled & kNoBackwards), !(m_disabled & kNoFromStart),
        !(m_disabled & kNoRange) };
    for (size_t i = 0; i < offered.size(); ++i)
        m_start->button(int(i))->setEnabled(!noStart && offered[i]);
    // A direction of -1 matches no button, so nothing is checked here.
    if (QAbstractButton* chosen = m_start->button(m_direction))
        chosen->setChecked(true);
    m_search->setFocus();
    m_search->selectAll();
}

void CFindReplaceDlg::showEvent(QShowEvent* event)
{
    // Loading at show time rather than in the constructor lets the caller fill the members after
    // building the dialog.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CFindReplaceDlg::accept()
{
    m_searchText = fromQString(m_search->text());
    m_replaceText = fromQString(m_replace->text());
    // Hidden and disabled checks are read as well, so options that were not offered come back as
    // they went in, any nonzero value as 1.
    for (size_t i = 0; i < m_checks.size(); ++i)
        m_options[i] = m_checks[i]->isChecked() ? 1 : 0;
    m_direction = m_start->checkedId();
    QDialog::accept();
}

int CFindReplaceDlg::DoModal()
{
    return exec() == QDialog::Accepted ? answer::kOk : answer::kCancel;
}

} // namespace tarlon::framework
