// Project files as a damaged disk or another program may leave them: the
// binary form ("PJ.INI") and the INI form ("PX.INI") read without reading
// past the file, and the file names made from what was read. The first
// byte chooses the form, the rest is the file.

#include "settings/ProjectSettings.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

using namespace tarlon;

TARLON_FUZZ_TARGET(project_file)(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool ini = data[0] & 1;
    const std::filesystem::path file = tarlon::test::fuzzFolder() / (ini ? "PX.INI" : "PJ.INI");
    tarlon::test::putFile(file, data + 1, size - 1);
    shell::CProjectSettings settings;
    const int read = ini ? settings.ReadIniFile(file) : settings.ReadBinaryFile(file);
    if (read == 1) {
        const auto& image = settings.image();
        settings.MakeFileName(image.data(), ".S5D");
        settings.GetRepresentation();
        settings.GetProgFile();
    }
    return 0;
}
