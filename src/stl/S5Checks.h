#pragma once

// The checks of S5 lines that the line-type table names by code:
//
//   2     library number of a head or network header line
//   4-6   data block format and value (S5DataLines.h)
//   7     the name of an FB's name line
//   8-10  FB parameter declarations: name, kind letter, type
//   11    a statement whose operand may name a jump label or a parameter
//         ('=' and the name)
//   12    the jump label of an FB statement line
//   13    a call parameter line against its formal parameter
//   14    a statement: symbol resolved, assembled, FB-only use checked
//   15    a documentation text line (DocLines.h)
//   26-28 section and numbered lines of a comment block (DocLines.h)
//
// and the character checks 4, 5 (data block fields), 9 and 10 (kind and
// type letters), 22 (no mark character typed). The dispatch of the line-type table runs them for codes
// that no part of the engine installed a check for in the context's hooks.
// Every check answers above 0 when the line passes, otherwise 0 or minus
// the column for the caret; messages go to the status bar while the
// context's lineCheckMessages is on.

#include "stl/Formatter.h"
#include "stl/TextLine.h"

#include <string>
#include <string_view>

namespace tarlon::stl {

class BlockSource;

// A line check by code; `handled` is false for codes these checks do not
// know (the caller then keeps its result).
int S5LineCheck(int code, BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key,
    bool& handled);
// A character check by code: 1 accepted, 0 refused.
int S5CharacterCheck(int code, TextLine& line, int field, int character, bool& handled);

// Characters an editor line may hold: 32 to 126 and 167.
bool IsEditorChar(int character);

int CheckNameField(TextLine& line);
// List and stored line may be null: then no test for a duplicate name.
int CheckFbParamName(LineList* list, TextLine& line, const TextLine* stored);
int CheckFbParamKind(LineList* list, TextLine& line);
int CheckFbParamType(LineList* list, TextLine& line);
bool IsParamKindLetter(int character);
bool IsParamTypeLetterAllowed(const TextLine& line, int character);

int CheckStatementLine(const FormatContext& context, LineList* list, TextLine& line);
int CheckFbOnlyStatement(TextLine& line);
int CheckJumpLabelStatement(const FormatContext& context, LineList& list, TextLine& line);
int CheckJumpLabel(LineList& list, TextLine& line, const TextLine* stored);
int CheckCallParamAndFormat(const FormatContext& context, TextLine& line);

// The column of the marker ('=' in S5) in the statement, the name behind it
// into `name`; -1 without one.
int FindOperandMarker(const TextLine& line, std::string& name);
// The FB parameter of a name: its word index in a call (from 1), -1 when
// none; the declaration line into `found`.
int FindDeclarationByName(LineList& list, std::string_view name, TextLine** found);
// The address of the first line of the same network that carries the label
// (0 and no line when none).
unsigned FindJumpLabelLine(LineList& list, const TextLine& line, TextLine** found, std::string_view label,
    const TextLine* excluded, bool skipExcluded);
// Kind and type pairs (kind << 8 | type).
bool IsParamKindCompatible(unsigned have, unsigned want);

// The actual operand of a call parameter line against its formal parameter
// (kind and type): 1 accepted (the code into the line), minus the operand
// column refused, 0 for kinds without a check.
int CheckCallParamLine(TextLine& line, BlockSource* document);
// The words an FB parameter of the kind and type takes in a call.
int ParamWords(int kind, int type);

} // namespace tarlon::stl
