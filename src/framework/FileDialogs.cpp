#include "framework/FileDialogs.h"

#include "framework/Texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <cstring>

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

KeysIntoDialog::KeysIntoDialog(QWidget& dialog)
    : m_dialog(dialog)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

KeysIntoDialog::~KeysIntoDialog()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool KeysIntoDialog::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // An xcb key press or release (response type 2 or 3, the top bit marks
    // an event sent by a client): 32 bytes, the window at byte 12.
    constexpr size_t kWindowAt = 12;
    if (eventType != "xcb_generic_event_t" || !message || !m_dialog.isVisible())
        return false;
    auto* bytes = static_cast<uint8_t*>(message);
    const uint8_t kind = bytes[0] & 0x7F;
    if (kind != 2 && kind != 3)
        return false;
    uint32_t window = 0;
    std::memcpy(&window, bytes + kWindowAt, sizeof window);
    const auto dialogWindow = uint32_t(m_dialog.winId());
    if (window == dialogWindow)
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->internalWinId() || uint32_t(top->internalWinId()) != window)
            continue;
        // A window of the dialog's own (a list of its combo box) keeps its
        // keys.
        for (const QObject* o = top; o; o = o->parent())
            if (o == &m_dialog)
                return false;
        std::memcpy(bytes + kWindowAt, &dialogWindow, sizeof dialogWindow);
        return false;
    }
    return false;
}

namespace {

// Qt's dialog opens as narrow as its controls need, so that its list shows
// the names and cuts off their size, type and date: it opens as wide as
// the list with every column, within the screen.
void fitDetailColumns(QFileDialog& dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    const QFontMetrics metrics(dialog.font());
    // Name, size, type and date, and the places beside the list.
    const int wanted = metrics.averageCharWidth() * (36 + 12 + 24 + 26 + 24) + 60;
    int width = std::max(dialog.sizeHint().width(), wanted);
    int height = std::max(dialog.sizeHint().height(), metrics.height() * 26);
    if (const QScreen* screen = dialog.screen()) {
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        height = std::min(height, screen->availableGeometry().height() * 9 / 10);
    }
    dialog.resize(width, height);
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int chars[] = { 36, 12, 24, 26 };
        for (int i = 0; i < list->header()->count() && i < 4; ++i)
            list->header()->resizeSection(i, metrics.averageCharWidth() * chars[i]);
    }
}

} // namespace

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
    fitDetailColumns(dialog);
    const KeysIntoDialog typedAtOnce(dialog);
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
