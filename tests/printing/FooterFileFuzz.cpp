// Page footer files as a damaged disk or another program may leave them:
// read into the footer's buffer without writing past it, with and without
// the DOS umlauts, and the footer's rows taken at the width it shows.

#include "printing/PrintFooter.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;

TARLON_FUZZ_TARGET(footer_file)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "FUSS.FUS";
    tarlon::test::putFile(file, data, size);
    for (const bool dos : { false, true }) {
        lists::CPrintFooter footer;
        const int32_t loaded = lists::CPrintFooter::Load(file.string(), footer.text.data(), dos);
        const int width = footer.width();
        lists::CPrintFooter::LoadMessage(loaded, width);
        if (width != -1 && width != 80 && width != 132)
            std::abort();
        if (width > 0) {
            for (int r = 0; r < lists::CPrintFooter::kRows; ++r)
                footer.row(r, width);
        }
    }
    return 0;
}
