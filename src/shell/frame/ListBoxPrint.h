#pragma once

// Prints the lines of a list box as they stand: the print dialog (or the
// printer given, as tests do), an abort window while the pages go out, the
// title lines, the lines with their tab fields in columns, "*" before the
// selected ones and a closing line with date, time and page number. The
// information and result windows use it for their print commands.

#include <QStringList>

class QListWidget;
class QPrinter;
class QWidget;

namespace tarlon::shell {

struct ListBoxPrintOptions
{
    QStringList titles;
    bool tabStops = false;
    bool twoSheets = false;
    int secondColumn = 0;
    int lineWidth = 80;
};

// printer null: the print dialog asks for one. False when nothing was
// printed (cancelled, or a failure that was reported).
bool PrintListBox(QListWidget* list, QWidget* owner, const ListBoxPrintOptions& options, QPrinter* printer = nullptr);

} // namespace tarlon::shell
