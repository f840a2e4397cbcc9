// The editor's rows of an S7 call: an ANY of a data block, longer than the
// operand field, is shown whole in the operand's colour up to the comment.

#include "../stl/S7TestSupport.h"

#include "blockdoc/TxtDoc.h"
#include "editor/core/StlEditor.h"
#include "stl/FrontDoor.h"

#include <gtest/gtest.h>

namespace tarlon::stl::test {

TEST(S7CallRows, AnAnyOfADataBlockShowsWholeInItsOperandField)
{
    S7Engine engine;
    S7Program program;
    putSfc20(program);
    program.put(245, 17, documentationImage(245, 17, kFc14Parameters));
    program.put(244, 17, mc7Block(244, 17, fc17Code(), fc17Interface(), fc17NetworkTable(), 24));
    BlockKey key = tarlon::stl::test::keyOf(244, 17);
    editor::TxtDoc doc;
    doc.SetTextLines(BlockToLines(key, &program, false));
    editor::StlEditor ed(doc);
    ed.setClientSize(16, 120);
    ed.OnInitialUpdate();
    struct Want
    {
        const char* name;
        const char* any;
        int commentCol; // where the comment field begins
    };
    const Want wants[] = { { "SRCBLK", "P#DB 1.DBX 0.0 BYTE 10", 57 }, { "DSTBLK", "P#DB 100.DBX 100.0 BYTE 100", 68 } };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        int found = -1;
        for (int i = 0; i < doc.GetLineCount(); ++i) {
            if (field(*doc.GetLineAt(i), 0, 24).find(w.name) == 0)
                found = i;
        }
        ASSERT_GE(found, 0);
        const editor::RowView row = ed.rowAt(found);
        const std::string any = w.any;
        EXPECT_EQ(row.text.substr(size_t(row.prefix) + 31, any.size()), any);
        ASSERT_GT(row.fieldStarts.size(), 5u);
        EXPECT_EQ(row.fieldStarts[4], w.commentCol - 1);
        EXPECT_EQ(row.fieldStarts[5], w.commentCol);
    }
}

} // namespace tarlon::stl::test
