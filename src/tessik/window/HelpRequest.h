#pragma once

// The way Tessik's windows ask for help: F1 in a dialog asks for the help
// of the dialog (131072 + its id); the application answers.

#include <cstdint>
#include <functional>

class QDialog;
class QWidget;

namespace tarlon::tessik {

using HelpHandler = std::function<void(uint32_t id, int command)>;
// The application's answer; an empty one while there is none.
void setHelpHandler(HelpHandler handler);
void requestHelp(uint32_t id, int command);
// F1 in the dialog asks for the help of dialog `id`.
void addDialogHelp(QDialog& dialog, uint32_t id);

// Context help (Shift+F1, the tool bar's button): the cursor shows a
// question, and the next click asks for the help of what it hits, which
// it does not reach: a tool-bar button the help of its command (65536 +
// its id), another widget the id `idOf` gives; Esc ends the mode.
class ContextHelpMode
{
public:
    using IdOf = std::function<uint32_t(QWidget* hit)>;
    explicit ContextHelpMode(IdOf idOf);
    ~ContextHelpMode();
    ContextHelpMode(const ContextHelpMode&) = delete;
    ContextHelpMode& operator=(const ContextHelpMode&) = delete;

    void start();
    bool active() const;

private:
    class Filter;
    Filter* m_filter;
};

} // namespace tarlon::tessik
