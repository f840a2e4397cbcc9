#pragma once

// An application context whose PLC connection is this library's: the block
// store and every other online function reach the bound driver's table and
// open and close the connection through it. The main program's context
// derives from it; tests use it as it is.

#include "blocks/AppContext.h"
#include "connection/PlcConnection.h"

namespace tarlon::connection {

class PlcConnectionContext : public AppContext
{
public:
    explicit PlcConnectionContext(PlcConnection& connection);

    const DriverApi& Driver() override;
    int OpenPlcConnection(S7& record, bool retry) override;
    int ClosePlcConnection(S7& record) override;

    PlcConnection& plcConnection() { return m_connection; }

private:
    PlcConnection& m_connection;
};

} // namespace tarlon::connection
