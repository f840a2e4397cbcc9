/*
 * Loads the resource pack on demand, converts its code page 1252 strings and turns the lines of a
 * stored menu into Qt menus.
 */
#include "pelvar/PelvarPack.h"

#include "pelvar/core/PelvarTexts.h"
#include "platform/Codepage.h"

#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace tarlon::pelvar {

platform::ResourcePack& PelvarPack::pack()
{
    if (!m_tried) {
        // Set before the load, so a pack that cannot be loaded is not tried again for each text.
        m_tried = true;
        m_pack.load(kPackName);
    }
    return m_pack;
}

QString PelvarPack::text(uint32_t id)
{
    return QString::fromStdString(platform::cp1252ToUtf8(pack().string(id).value_or(std::string())));
}

void PelvarPack::fillMenuBar(QMenuBar& bar, uint32_t menu)
{
    // Clearing first means that an unknown menu id leaves the bar empty.
    bar.clear();
    const std::vector<std::string>* lines = pack().menuLines(menu);
    if (!lines)
        return;
    // The popups open now, innermost last; entries outside any go on the bar.
    std::vector<QMenu*> open;
    for (const std::string& raw : *lines) {
        const QString line = QString::fromStdString(platform::cp1252ToUtf8(raw));
        if (line.startsWith(QLatin1String("POPUP "))) {
            const QString title = line.mid(6);
            open.push_back(open.empty() ? bar.addMenu(title) : open.back()->addMenu(title));
        } else if (line == QLatin1String("END")) {
            if (!open.empty())
                open.pop_back();
        } else if (line == QLatin1String("SEPARATOR")) {
            if (!open.empty())
                open.back()->addSeparator();
        } else if (line.startsWith(QLatin1String("ITEM "))) {
            // "ITEM 101 Open" gives the object name "101" and the caption "Open"; PhonebookWindow
            // turns that name back into a number to run the command.
            const QString rest = line.mid(5);
            const int blank = rest.indexOf(QLatin1Char(' '));
            const QString id = rest.left(blank);
            QAction* action = open.empty() ? bar.addAction(rest.mid(blank + 1)) : open.back()->addAction(rest.mid(blank + 1));
            action->setObjectName(id);
        }
    }
}

} // namespace tarlon::pelvar
