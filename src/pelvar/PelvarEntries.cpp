// The two entries of "pelvar.so" that Tarlon binds by name: the phone book,
// which dials a modem on the serial line the driver lends, and the
// hang-up. Both take the line's descriptor (-1 for none) and answer with a
// ModemResult.

#include "common/PelvarApi.h"
#include "pelvar/PelvarPack.h"
#include "pelvar/PhonebookWindow.h"
#include "pelvar/core/PhonebookDialog.h"

#include <QApplication>

namespace {

// What lives while the library is loaded: the phone book's state between
// two calls and the texts. It holds no window, so it may go with the
// library's static objects.
struct PelvarLibrary
{
    tarlon::pelvar::PhonebookDialog dialog;
    tarlon::pelvar::PelvarPack pack;
};

PelvarLibrary& library()
{
    static PelvarLibrary instance;
    return instance;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ShowPhonebook(int32_t lineHandle, int32_t language)
{
    // Without the application's widgets no window can be made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return tarlon::modem_result::kStopped;
    PelvarLibrary& lib = library();
    tarlon::pelvar::PhonebookWindow window(lib.dialog, lib.pack, QApplication::activeWindow());
    switch (window.run(lineHandle, language)) {
    case QDialog::Accepted:
        return lib.dialog.result();
    case QDialog::Rejected:
        return tarlon::modem_result::kCancelled;
    default:
        return tarlon::modem_result::kStopped;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t Hangup(int32_t lineHandle)
{
    tarlon::pelvar::FdModemPort line(lineHandle);
    tarlon::pelvar::Dialler dialler(line, library().dialog.dialTimings());
    return dialler.Hangup();
}
