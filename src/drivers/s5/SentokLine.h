#pragma once

// The virtual line of DornakH1: Sentok's entries in the line layer's table.

#include "drivers/common/VirtualLine.h"
#include "drivers/h1/Sentok.h"

namespace tarlon::s5 {

inline drivers::VirtualLine sentokLine()
{
    drivers::VirtualLine line;
    line.open = H1ComOpen;
    line.close = H1ComClose;
    line.closeAll = H1ComCloseAll;
    line.txC = H1ComTxC;
    line.rxC = H1ComRxC;
    line.waitC = H1ComWaitC;
    line.cInQ = H1ComCInQ;
    line.clr = H1ComClr;
    line.txBreak = H1ComTxBreak;
    line.break5ms = H1ComBreak5MS;
    line.setTimeOut = H1ComSetTimeOut;
    line.isInit = H1ComIsInit;
    line.setAdapterName = H1SetAdapterName;
    line.adapterName = H1GetAdapterName;
    line.initPgConnection = H1InitPGCon;
    return line;
}

} // namespace tarlon::s5
