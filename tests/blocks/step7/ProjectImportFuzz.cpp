// Imports a whole project folder: its tables with their memos and indexes,
// the link files, the ".S7P" file, the ".PG" files and the symbol tables,
// as another program (or a damaged disk) may have left them.
//
// Input: the files of the folder as unpackFiles takes them; the last byte
// of the input chooses the program when the project offers several.
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/SymbolTable.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <string>

namespace {

class Observer : public tarlon::step7::ProjectObserver
{
public:
    explicit Observer(int choice)
        : m_choice(choice)
    {
    }
    void report(const tarlon::step7::StoreMessage&) override { }
    int chooseProgram(const std::vector<std::string>& paths) override
    {
        return paths.empty() ? -1 : m_choice % int(paths.size());
    }

private:
    int m_choice;
};

} // namespace

TARLON_FUZZ_TARGET(step7_project)(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    using namespace tarlon;
    const fs::path root = tarlon::test::fuzzFolder() / "project";
    tarlon::test::unpackFiles(root, data, size);

    step7::forgetProjectStates();
    Observer observer(size > 0 ? data[size - 1] : 0);
    step7::ProjectProgram program;
    const fs::path projectFile = root / "Anlage.S7P";
    step7::ImportS7Project(projectFile, program, observer);
    std::vector<step7::SymbolRow> rows;
    step7::ReadS7SymbolList(projectFile, rows, observer);
    return 0;
}
