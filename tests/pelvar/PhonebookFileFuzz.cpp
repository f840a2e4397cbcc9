// Phone-book files as a damaged disk or another program may leave them:
// read, shown as sorted rows, written again, and read back the same.

#include "pelvar/core/Phonebook.h"
#include "pelvar/core/PhonebookFile.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;

TARLON_FUZZ_TARGET(phonebook_file)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "book.tel";
    tarlon::test::putFile(file, data, size);
    const auto read = pelvar::readPhonebook(file);
    if (!read.ok())
        return 0;
    pelvar::Phonebook book;
    book.assign(*read);
    book.select(0);
    const std::vector<pelvar::PhonebookRecord> rows = book.rowsInOrder();
    const std::string bytes = pelvar::formatPhonebook(rows);
    if (bytes.size() != rows.size() * pelvar::kRecordSize || pelvar::parsePhonebook(bytes) != rows)
        std::abort();
    return 0;
}
