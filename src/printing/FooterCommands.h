#pragma once

// The footer commands of the main program: a new footer of the width the
// user chooses in its editor (15171), a footer file opened into the editor
// (15172) and the recent footer files (16001-16010). The footer opened
// becomes the current one that printing takes.

#include <string>

class QWidget;

namespace tarlon::lists {

void OnEditFooter(QWidget* parent);
void OnOpenFooterFile(QWidget* parent);
void OnRecentFooter(QWidget* parent, const std::string& path);

} // namespace tarlon::lists
