/*
 * Builds the print format dialog and moves its values between the controls and the caller's
 * PrintFormatData, which it holds by reference. showData fills the controls and takeData reads
 * them back; accept closes the dialog only after CheckPrintFormat has agreed to the data. The
 * controls sit in maps keyed by control id, so the same id tables drive building, showing and
 * taking. The printer font goes another way: choosePrinterFont measures it against the line width
 * and stores it in theSettings.
 */
#include "settings/dialogs/PrintFormatDlg.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "settings/widgets/OverwriteEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarlon::shell {

namespace {

namespace pf = print_format;

QString idName(int id) { return QString::number(id); }
QString text(int id, const char* fallback) { return framework::dialogText(pf::kTemplate, uint32_t(id), QString::fromUtf8(fallback)); }

} // namespace

CPrintFormatDlg::CPrintFormatDlg(PrintFormatData& data, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
{
    setWindowTitle(text(0, "Print format"));
    auto* layout = new QVBoxLayout(this);

    auto* margins = new QGroupBox(text(10, "Margins"), this);
    auto* form = new QFormLayout(margins);
    for (const int id : pf::kNumberEdits) {
        auto* edit = new COverwriteEdit(margins);
        edit->setObjectName(idName(id));
        m_numbers[id] = edit;
        // The label of an edit has the id of the edit plus 10000 in the text table.
        form->addRow(text(id + 10000, ""), edit);
    }
    layout->addWidget(margins);

    auto* contents = new QGroupBox(text(11, "Contents"), this);
    auto* grid = new QGridLayout(contents);
    int place = 0;
    for (const PrintFormatCheck& c : PrintFormatChecks()) {
        auto* check = new QCheckBox(text(c.id, ""), contents);
        check->setObjectName(idName(c.id));
        m_checks[c.id] = check;
        // Fills column by column, seven rows each: the check box at place 8 goes to row 1, column
        // 1.
        grid->addWidget(check, place % 7, place / 7);
        ++place;
    }
    // The graphic border can be chosen only while the footer is on.
    connect(m_checks[pf::kFooter], &QCheckBox::toggled, this,
        [this](bool on) { m_checks[pf::kGraphicBorder]->setEnabled(on); });
    layout->addWidget(contents);

    auto* row = new QHBoxLayout;
    m_symbolLength = new QSpinBox(this);
    m_symbolLength->setObjectName(idName(pf::kSymbolLength));
    // The spin box clamps what showData sets, so a stored length of 30 shows as 24 and takeData
    // then hands back 24.
    m_symbolLength->setRange(8, 24);
    row->addWidget(new QLabel(text(pf::kSymbolLength + 10000, "Symbol length"), this));
    row->addWidget(m_symbolLength);
    for (const int id : { pf::kDefaultsA, pf::kDefaultsB, pf::kFontButton }) {
        auto* button = new QPushButton(text(id, ""), this);
        button->setObjectName(idName(id));
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of these
        // instead of OK.
        button->setAutoDefault(false);
        row->addWidget(button);
        if (id == pf::kFontButton) {
            connect(button, &QPushButton::clicked, this, [this] { choosePrinterFont(); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, id] {
                // Replaces the whole data, including anything typed but not yet taken, and
                // showData then makes the controls agree.
                m_data = PrintFormatData::defaults(id);
                showData();
            });
        }
    }
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The names match the results of DoModal, 1 for OK and 2 for Cancel.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintFormatDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Has to come last, as it uses all the controls made above.
    showData();
}

int CPrintFormatDlg::DoModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CPrintFormatDlg::showData()
{
    for (const PrintFormatCheck& c : PrintFormatChecks())
        m_checks[c.id]->setChecked(m_data.check(c.id) != 0);
    // Set explicitly because toggled fires only when the footer box changes; a footer that keeps
    // its state would leave the border box as it was.
    m_checks[pf::kGraphicBorder]->setEnabled(m_data.graphicBorderEnabled());
    // The position in kNumberEdits is also the index in numbers, so the order of that table must
    // match the data.
    for (size_t i = 0; i < pf::kNumberEdits.size(); ++i)
        m_numbers[pf::kNumberEdits[i]]->setText(QString::fromStdString(m_data.numbers[i]));
    m_symbolLength->setValue(m_data.symbolLength);
}

void CPrintFormatDlg::takeData()
{
    for (const PrintFormatCheck& c : PrintFormatChecks())
        m_data.check(c.id) = m_checks[c.id]->isChecked() ? 1 : 0;
    for (size_t i = 0; i < pf::kNumberEdits.size(); ++i)
        m_data.numbers[i] = framework::fromQString(m_numbers[pf::kNumberEdits[i]]->text());
    m_data.symbolLength = m_symbolLength->value();
}

// The controls are taken before the check, so the data holds the typed values even when the dialog
// stays open. The check also fills m_values, which values() hands out.
void CPrintFormatDlg::accept()
{
    takeData();
    const PrintFormatVerdict verdict = CheckPrintFormat(m_data, m_values);
    if (!verdict.ok) {
        if (verdict.message)
            framework::ShowMessageId(verdict.message);
        // Looking up an id that is not in the map gives a null pointer, so a verdict without a
        // matching edit moves no focus.
        if (COverwriteEdit* edit = m_numbers[verdict.focus]) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    QDialog::accept();
}

void CPrintFormatDlg::choosePrinterFont()
{
    // The width calculation below works on m_data, so it needs what the controls show now.
    takeData();
    std::array<float, 5> typed {};
    // Called for the numbers alone: the verdict is not looked at, and the local array leaves
    // m_values as the last OK set it.
    CheckPrintFormat(m_data, typed);
    // The printer every printout starts on: the system's default printer,
    // or the PDF printer where the system has none.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    if (info.isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    if (!printer.isValid()) {
        framework::ShowMessageId(pf::kNoPrinterContext);
        return;
    }
    // The width the line has between the margins typed here.
    const double dotsPerCm = printer.resolution() / 2.54;
    const int printable = std::max(0,
        printer.pageLayout().fullRectPixels(printer.resolution()).width() - int(typed[0] * dotsPerCm)
            - int(typed[1] * dotsPerCm));
    const int needed = PrintLineCharacters(m_data.addresses, theSettings.symbolAbsOperand != 0, m_data.symbolic, m_data.symbolLength);
    QFont current(QString::fromStdString(theSettings.prtFont.face()));
    for (;;) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, this, QString(), QFontDialog::MonospacedFonts);
        if (!ok)
            return;
        // QFontInfo describes the font the system really uses, which may differ from the one
        // requested, so the pitch is asked of it.
        const QFontInfo shown(chosen);
        if (!shown.fixedPitch()) {
            framework::ShowMessageId(pf::kNotFixedPitch);
            continue;
        }
        // Measured on the printer, so that the widths are in the same dots as printable; screen
        // metrics could not be compared with it.
        const QFontMetrics metrics(chosen, &printer);
        // The cell of the fixed-pitch font: the font's maximum width counts
        // glyphs wider than the cell that a listing never prints.
        const int width = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('W')));
        // The question answers 2 for "take it", 1 for another font, 0 for
        // Cancel.
        constexpr int kTake = 2;
        constexpr int kAnother = 1;
        int answer = kTake;
        // With printable at 4016 and cells 50 dots wide, 80 characters need 4000 and pass, while
        // 81 need 4050, reach the limit of 4026 and bring up the question.
        if (needed * width >= printable + 10)
            answer = framework::AskYesNoCancel3Id(pf::kFontTooWide, pf::kTakeFont, pf::kOtherFont);
        if (answer == kAnother) {
            // The next round starts from the font just turned down; after the fixed-pitch message
            // it starts from the earlier one instead.
            current = chosen;
            continue;
        }
        // Cancel in the question leaves the stored font unchanged. A font taken here is in
        // theSettings at once, whichever button closes the dialog later.
        if (answer == kTake) {
            theSettings.prtFont.setFace(framework::fromQString(chosen.family()));
            theSettings.prtFont.height = -std::max(1, chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSize());
            theSettings.prtFont.weight = chosen.bold() ? 700 : 400;
            theSettings.prtFont.italic = chosen.italic() ? 1 : 0;
        }
        return;
    }
}

} // namespace tarlon::shell
