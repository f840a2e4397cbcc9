#pragma once

// A Yes/No/Cancel question whose button captions can be chosen and which
// moves out of the way of a marked place on the screen (the place a search
// has just found), so that the question does not cover it. Running it gives
// 6 (Yes), 7 (No) or 2 (Cancel).

#include "common/Geometry.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace tarlon::framework {

class CYesNoCancelDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kTemplate = 143;
    static constexpr int kMessageControl = 1850;

    explicit CYesNoCancelDlg(QWidget* parent = nullptr);

    // Texts in Windows-1252; the captions start as strings 21500-21502.
    std::string m_text;
    std::string m_yesCaption;
    std::string m_noCaption;
    std::string m_cancelCaption;

    // A rectangle in screen coordinates that the question keeps clear of.
    void SetPlaceRect(const RectL& rect) { m_placeRect = rect; }
    const RectL& placeRect() const { return m_placeRect; }

    // Shows the question and answers 6, 7 or 2 (through the test answerer
    // when one is set).
    int DoModal();

    // The top edge that keeps a window clear of the place: 10 pixels below
    // it when the window then still ends above the screen's bottom, else 10
    // pixels above it; unchanged for an empty place.
    static int placedTop(const RectL& window, const RectL& place, int screenHeight);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QLabel* m_message;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_cancel;
    RectL m_placeRect;
};

} // namespace tarlon::framework
