#pragma once

// The Qt face of a property sheet: a tab per page (a page's widgets are
// made when its tab is first shown), OK (id 1) and Cancel (id 2). Changing
// the tab or OK asks the sheet to leave the active page; a refusal is shown
// and the page stays. The widgets only show the page's values and forward a
// person's changes; the rules are the sheet's. QtSheetRunner runs the inner
// sheets of a page the same way.

#include "tessik/pages/PropertySheet.h"

#include <QDialog>

#include <memory>
#include <vector>

class QScrollArea;
class QTabWidget;

namespace tarlon::tessik {

class QtSheetRunner;

class PropertySheetDialog : public QDialog
{
    Q_OBJECT
public:
    PropertySheetDialog(PropertySheet& sheet, int firstPage, QWidget* parent = nullptr);
    ~PropertySheetDialog() override;

    QTabWidget* tabs() const { return m_tabs; }
    void accept() override;

private:
    void showPage(int index);
    void fitPage(QScrollArea& holder, QWidget& page);

    PropertySheet& m_sheet;
    QTabWidget* m_tabs;
    std::vector<bool> m_built;
    std::vector<std::unique_ptr<QtSheetRunner>> m_runners;
    int m_shown = -1;
};

class QtSheetRunner : public SheetRunner
{
public:
    explicit QtSheetRunner(QWidget* parent)
        : m_parent(parent)
    {
    }
    bool runSheet(PropertySheet& sheet, int firstPage) override;
    void message(const Refusal& refusal) override;
    // A message of the pack with an OK button.
    static void showMessage(QWidget* parent, uint32_t id);

private:
    QWidget* m_parent;
};

} // namespace tarlon::tessik
