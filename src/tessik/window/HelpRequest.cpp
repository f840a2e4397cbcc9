#include "tessik/window/HelpRequest.h"

#include "tessik/app/TessikHelp.h"

#include <QDialog>
#include <QShortcut>

namespace tarlon::tessik {

namespace {
HelpHandler& handler()
{
    static HelpHandler current;
    return current;
}
} // namespace

void setHelpHandler(HelpHandler h)
{
    handler() = std::move(h);
}

void requestHelp(uint32_t id, int command)
{
    if (handler())
        handler()(id, command);
}

void addDialogHelp(QDialog& dialog, uint32_t id)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &dialog, [id] { requestHelp(help::resource(id), help::kContext); });
}

} // namespace tarlon::tessik
