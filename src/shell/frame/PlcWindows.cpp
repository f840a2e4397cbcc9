#include "shell/frame/PlcWindows.h"

#include "framework/MessageBoxes.h"
#include "shell/frame/ListBoxPrint.h"
#include "framework/Texts.h"
#include "platform/ResourceStrings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace tarlon::shell {

namespace {

// Titles and labels of the windows (strings of the language pack).
constexpr uint32_t kS5InfoTitle = 20600;
constexpr uint32_t kS7InfoTitle = 20601;
constexpr uint32_t kDiagTitle = 20602;
constexpr uint32_t kBlockListLabels = 20610; // DB, SB, PB, FB, OB, FX, DX
constexpr uint32_t kHeaderLengthLabel = 20620;
constexpr uint32_t kDb0Label = 20621;
constexpr uint32_t kSecondCpuLabel = 20622;
constexpr uint32_t kSoftwareLabel = 20623;
constexpr uint32_t kCpuLabel = 20624;
constexpr uint32_t kAddressLabels = 20630; // M, PE, PA, PAA, PAE, system memory, S, Z, T, end
constexpr uint32_t kOrderNumberLabel = 20640;
constexpr uint32_t kAreaLabels = 20641; // six areas
constexpr uint32_t kS7BlockLabels = 20650; // OB, DB, FC, FB, SFC, SFB
constexpr uint32_t kRestartQuestion = 5123;
constexpr uint32_t kWarmCaption = 21504;
constexpr uint32_t kColdCaption = 21503;
constexpr uint32_t kPrintCaption = 20603;

std::string row(uint32_t label, const std::string& value)
{
    return platform::LoadResString(label) + "\t" + value;
}

// The rows as PlcWindows::shownRow() lays them out.
class ValueColumnDelegate : public QStyledItemDelegate
{
public:
    ValueColumnDelegate(int column, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_column(column)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = PlcWindows::shownRow(option->text, m_column);
    }

private:
    int m_column;
};

} // namespace

std::vector<std::string> PlcWindows::S5InfoLines(const S5PlcInfo& info)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i)
        lines.push_back(row(kBlockListLabels + uint32_t(i), std::to_string(info.blockListLengths[size_t(i)])));
    lines.push_back(row(kHeaderLengthLabel, std::to_string(info.headerLength)));
    lines.push_back(row(kDb0Label, std::to_string(info.db0Length)));
    lines.push_back(row(kSecondCpuLabel, info.secondCpuId));
    lines.push_back(row(kSoftwareLabel, info.softwareVersion));
    lines.push_back(row(kCpuLabel, info.cpuId));
    for (int i = 0; i < 10; ++i)
        lines.push_back(row(kAddressLabels + uint32_t(i), info.addresses[size_t(i)]));
    return lines;
}

std::vector<std::string> PlcWindows::S7InfoLines(const S7PlcInfo& info)
{
    std::vector<std::string> lines;
    lines.push_back(row(kOrderNumberLabel, info.orderNumber));
    for (int i = 0; i < 6; ++i)
        lines.push_back(row(kAreaLabels + uint32_t(i), info.areas[size_t(i)]));
    const std::string* counts[] = { &info.ob, &info.db, &info.fc, &info.fb, &info.sfc, &info.sfb };
    for (int i = 0; i < 6; ++i)
        lines.push_back(row(kS7BlockLabels + uint32_t(i), *counts[i]));
    lines.emplace_back(" ");
    lines.insert(lines.end(), info.obList.begin(), info.obList.end());
    lines.emplace_back(" ");
    lines.insert(lines.end(), info.systemBlocks.begin(), info.systemBlocks.end());
    return lines;
}

int PlcWindows::valueColumn(const std::vector<std::string>& lines)
{
    qsizetype labels = 0;
    for (const std::string& line : lines)
        labels = std::max(labels, framework::toQString(line).indexOf(QLatin1Char('\t')));
    return int(labels) + 1;
}

QString PlcWindows::shownRow(const QString& line, int valueColumn)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    return tab < 0 ? line : line.left(tab).leftJustified(valueColumn) + line.mid(tab + 1);
}

void PlcWindows::showLines(uint32_t titleId, const std::vector<std::string>& lines)
{
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("PlcList%1").arg(titleId));
    dialog.setWindowTitle(framework::loadQString(titleId));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Lines"));
    QFont fixed = list->font();
    fixed.setFamily(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    list->setFont(fixed);
    for (const std::string& line : lines)
        list->addItem(framework::toQString(line));
    list->setItemDelegate(new ValueColumnDelegate(valueColumn(lines), list));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // The list as it stands goes to the printer.
    QPushButton* print = buttons->addButton(framework::loadQString(kPrintCaption), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("Print"));
    QObject::connect(print, &QPushButton::clicked, &dialog, [&dialog, list, titleId] {
        ListBoxPrintOptions options;
        options.titles = { framework::loadQString(titleId) };
        options.lineWidth = 80;
        PrintListBox(list, &dialog, options);
    });
    layout->addWidget(buttons);
    dialog.resize(460, 420);
    dialog.exec();
}

void PlcWindows::showS5Info(const S5PlcInfo& info)
{
    showLines(kS5InfoTitle, S5InfoLines(info));
}

void PlcWindows::showS7Info(const S7PlcInfo& info)
{
    showLines(kS7InfoTitle, S7InfoLines(info));
}

void PlcWindows::showDiagnosticBuffer(const std::vector<std::string>& lines)
{
    showLines(kDiagTitle, lines);
}

int PlcWindows::askRestartKind()
{
    switch (framework::AskYesNoCancel3Id(kRestartQuestion, kWarmCaption, kColdCaption)) {
    case 2:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}

} // namespace tarlon::shell
