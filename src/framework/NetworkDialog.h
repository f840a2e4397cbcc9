#pragma once

// The go-to-network dialog of the editors (template 133), shared by the
// statement-list editor and the graphic editor: the number typed, and the
// list of the block's networks with their titles (list 1576). A number
// typed selects its entry, a chosen entry shows its number, a double click
// on an entry ends the dialog with it. The number field is named "1001",
// OK and Cancel "1" and "2".

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QSpinBox;

namespace tarlon::framework {

class NetworkDialog : public QDialog
{
    Q_OBJECT
public:
    NetworkDialog(int value, const std::vector<std::string>& networks, QWidget* parent = nullptr);
    int value() const;
    QSpinBox* edit() const { return m_edit; }
    QListWidget* list() const { return m_list; }

private:
    QSpinBox* m_edit = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace tarlon::framework
