#pragma once

// Pelvar's texts and menus from its resource pack "pelvar.pack" in the
// program folder, handed to the windows as QString.

#include "platform/ResourcePack.h"

#include <QString>

class QMenuBar;

namespace tarlon::pelvar {

class PelvarPack
{
public:
    // Loads the pack on first use; a missing pack leaves every text empty.
    QString text(uint32_t id);
    // Replaces the menus of the bar by the pack's menu of that id; each
    // entry's object name is its command id.
    void fillMenuBar(QMenuBar& bar, uint32_t menu);

private:
    platform::ResourcePack& pack();

    platform::ResourcePack m_pack;
    bool m_tried = false;
};

} // namespace tarlon::pelvar
