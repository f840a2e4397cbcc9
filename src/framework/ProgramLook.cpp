/*
 * Switches the translations of Qt's own texts and paints the program's icon. The translator in use
 * lives in one function-local static, because the application keeps only a plain pointer to it.
 */
#include "framework/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

#include <memory>

namespace tarlon::framework {

namespace {

// Qt's catalogue names by the program's language numbers.
constexpr const char* kQtLanguages[] = { "de", "en", "fr" };

std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool installQtTranslations(int language)
{
    // The old translator goes before the new language is checked, so a call that returns false
    // leaves none installed by this function.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    if (language < 0 || language >= int(std::size(kQtLanguages)))
        return false;
    auto translator = std::make_unique<QTranslator>();
    // Language 0 loads "qtbase_de" from Qt's own translations directory; on failure the new
    // translator is simply dropped.
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(kQtLanguages[language]),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Moving the unique_ptr leaves the translator at its address, so the pointer just given to the
    // application stays valid.
    installed() = std::move(translator);
    return true;
}

QIcon programIcon(QChar letter, QColor badge)
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64 }) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge);
        const qreal radius = size / 6.0;
        painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), radius, radius);
        QFont font;
        font.setBold(true);
        // The letter takes three quarters of the badge: 12 pixels at size 16, 36 at size 48.
        font.setPixelSize(size * 3 / 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(letter));
        // Painting has to be finished before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

void setProgramIcon(const QIcon& icon)
{
    QApplication::setWindowIcon(icon);
}

} // namespace tarlon::framework
