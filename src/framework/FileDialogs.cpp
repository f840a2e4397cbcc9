#include "framework/FileDialogs.h"

#include "framework/Texts.h"

#include <QFileDialog>

namespace tarlon::framework {

namespace {
ScopedFileDialogAnswerer::Answer g_answer;
} // namespace

QStringList qtNameFilters(const std::string& filter)
{
    const QString text = toQString(filter);
    if (!text.contains(QLatin1Char('|')))
        return text.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Pairs of text and patterns, the patterns parted by ';', up to the
    // first empty text.
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].trimmed().isEmpty(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // The patterns the text names in its parentheses give way to the
        // pair's own.
        QString name = parts[i].trimmed();
        if (name.endsWith(QLatin1Char(')')) && name.lastIndexOf(QLatin1Char('(')) > 0)
            name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

std::optional<std::string> chooseFile(QWidget* parent, const FileDialogRequest& request)
{
    if (g_answer)
        return g_answer(request);
    QFileDialog dialog(parent, toQString(request.title), toQString(request.folder));
    // Qt's own dialog: its patterns match a name in any case (DEMOZ0.SEQ
    // for "*.seq"), which the desktops' dialogs do not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(qtNameFilters(request.filter));
    dialog.setAcceptMode(request.saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(toQString(request.defaultExtension));
    if (!request.fileName.empty())
        dialog.selectFile(toQString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fromQString(dialog.selectedFiles().constFirst());
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(Answer answer)
    : m_previous(std::move(g_answer))
{
    g_answer = std::move(answer);
}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer()
{
    g_answer = std::move(m_previous);
}

} // namespace tarlon::framework
