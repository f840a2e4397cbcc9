#pragma once

// The windows of the rewiring: the table of old and new operands and the
// log of the last run. The rules are RewireDialogCore's.

#include "lists/compare/Rewire.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QListWidget;

namespace tarlon::compare {

namespace rewire_control {
inline constexpr int kTableDialog = 144;
inline constexpr int kLogDialog = 145;
inline constexpr int kFirstOld = 1064; // to 1075
inline constexpr int kFirstNew = 1597; // to 1608
inline constexpr int kClearAll = 3;
inline constexpr int kLog = 1574;
inline constexpr int kPrint = 15048;
} // namespace rewire_control

class RewireDialog : public QDialog
{
    Q_OBJECT
public:
    RewireDialog(RewireDialogCore& core, QWidget* parent = nullptr);
    // Edits in the order old 1, new 1, old 2, ...
    QLineEdit& edit(size_t index) { return *m_edits[index]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();
    void showTexts();

    RewireDialogCore& m_core;
    std::array<QLineEdit*, 2 * kRewirePairs> m_edits {};
    bool m_checking = false;
};

class RewireLogDialog : public QDialog
{
    Q_OBJECT
public:
    // Takes the lines of the run's log (the log is then empty).
    explicit RewireLogDialog(QWidget* parent = nullptr);
    QListWidget& list() { return *m_list; }

private:
    QListWidget* m_list;
};

} // namespace tarlon::compare
