#pragma once

// The widgets of a page: one per field, named by its control id, laid out
// in columns of labelled rows (labels from the page's dialog texts). It
// shows the page's values, its enabled and shown states, and forwards each
// change a person makes to the page at once.

#include "tessik/pages/PropertyPage.h"

#include <QWidget>

#include <map>

namespace tarlon::tessik {

class SheetRunner;

class PageWidget : public QWidget
{
    Q_OBJECT
public:
    PageWidget(PropertyPage& page, SheetRunner& runner, QWidget* parent = nullptr);
    ~PageWidget() override;

    // Shows the page's values again.
    void refresh();

private:
    void layOutForms();
    void layOutRows();
    static bool labelled(const PageField& field);
    QWidget* makeField(const PageField& field);
    void show(const PageField& field, QWidget* widget);

    PropertyPage& m_page;
    SheetRunner& m_runner;
    std::map<int, QWidget*> m_widgets;
    std::map<int, QWidget*> m_labels;
    std::map<int, QWidget*> m_heads; // column heads by their text id
    bool m_filling = false;
};

} // namespace tarlon::tessik
