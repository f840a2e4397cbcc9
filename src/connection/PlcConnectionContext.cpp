/*
 * Forwards the context's driver and connection calls to the PlcConnection it was constructed with;
 * only a reference is held, so that connection must outlive the context.
 */
#include "connection/PlcConnectionContext.h"

namespace tarlon::connection {

PlcConnectionContext::PlcConnectionContext(PlcConnection& connection)
    : m_connection(connection)
{
}

const DriverApi& PlcConnectionContext::Driver()
{
    return m_connection.Api();
}

int PlcConnectionContext::OpenPlcConnection(S7& record, bool retry)
{
    return m_connection.OpenPlcConnection(record, retry ? 1 : 0);
}

int PlcConnectionContext::ClosePlcConnection(S7& record)
{
    return m_connection.ClosePlcConnection(record);
}

} // namespace tarlon::connection
