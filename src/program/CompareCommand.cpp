/*
 * Classifies command ids by range and hands them to the one function-local CompareCommand, whose
 * hooks are tested before each call, so that an empty hook answers false.
 */
#include "program/CompareCommand.h"

namespace tarlon::compare {

bool IsCompareCommand(int id)
{
    return id >= cmd::kCompareWithFile && id <= cmd::kCompareWithEmulator;
}

bool IsRewireCommand(int id)
{
    // The two ranges do not touch: 15505 lies between them and is no rewire command, 15511 is one.
    return (id >= cmd::kRewireIntoFile && id <= cmd::kRewireIntoEmulator)
        || (id >= cmd::kRewireBySymbolsIntoFile && id <= cmd::kRewireBySymbolsIntoEmulator);
}

CompareCommand& compareCommand()
{
    static CompareCommand command;
    return command;
}

bool IsCompareCommandAvailable(int id)
{
    const CompareCommand& c = compareCommand();
    return c.enabled && c.run && c.enabled(id);
}

bool RunInstalledCompareCommand(
    directory::ProgramDoc& source, int id, directory::TransferHost& transfers, QWidget* parent)
{
    const CompareCommand& c = compareCommand();
    return c.run && c.run(source, id, transfers, parent);
}

} // namespace tarlon::compare
