#pragma once

// Command ids of the statement-list and symbol-table editors, shared by the
// menus, the keys, the function-key bar and the tests.

#include "framework/CommandIds.h"

namespace tarlon::editor::command {

constexpr int kInsertLine = 15262;
constexpr int kOpenCrossReference = 15031;
constexpr int kShowOperandInCrossReference = 15187;
constexpr int kDeleteLine = 15263;
constexpr int kInsertNetwork = 15054;
constexpr int kDeleteNetwork = 15083;
constexpr int kEditClear = framework::command::kEditClear;
constexpr int kEditCopy = framework::command::kEditCopy;
constexpr int kEditCut = framework::command::kEditCut;
constexpr int kEditPaste = framework::command::kEditPaste;
constexpr int kEditUndo = framework::command::kEditUndo;
constexpr int kEditRedo = framework::command::kEditRedo;
constexpr int kSelStart = 15038;
constexpr int kSelEnd = 15039;
constexpr int kSelClear = 15040;
constexpr int kGotoSelStart = 15059;
constexpr int kGotoSelEnd = 15060;
constexpr int kGotoTop = 15062;
constexpr int kGotoBottom = 15063;
constexpr int kNextNetwork = 15065;
constexpr int kPrevNetwork = 15066;
constexpr int kInsertMode = 15197;
constexpr int kStatusStart = 15200;
constexpr int kStatusStop = 15201;
constexpr int kSave = 57603;
constexpr int kTransferToPlc = 15481;
constexpr int kGotoAddress = 15058;
constexpr int kGotoNetwork = 15064;
constexpr int kGotoLine = 15067;
constexpr int kAddressMode = 15091;
constexpr int kFind = 15188;
constexpr int kReplace = 15186;
constexpr int kFindAgain = 15189;
constexpr int kInsertKeepComments = 15050;
constexpr int kDeleteKeepComments = 15082;
constexpr int kInsertComment = 15049;
constexpr int kRemoveComment = 15081;
constexpr int kChooseFont = 15159;
constexpr int kChooseColours = 15055;
constexpr int kFbParameters = 15036;
constexpr int kEditSymbol = 15037;
constexpr int kShowLineSymbol = 15090;
constexpr int kNumberedLine = 15070;
constexpr int kOpenDocumentation = 15047;
// The block as statements, in FBD, in LAD.
constexpr int kShowStl = 15020;
constexpr int kShowFbd = 15057;
constexpr int kShowLad = 15080;
// Save to the program file, the PLC, the emulated PLC, the EPROM
// programmer, the PLC over a modem line.
constexpr int kSaveToFirst = 15460;
constexpr int kSaveToLast = 15464;
constexpr int kConvertMnemonics = 40029;
// Panes of the status bar: column, line, insert mode, the block's name,
// network, length.
constexpr int kPaneColumn = 15174;
constexpr int kPaneLine = 15261;
constexpr int kPaneInsert = 15197;
constexpr int kPaneBlockName = 15046;
constexpr int kPaneNetwork = 15044;
constexpr int kPaneBlockLength = 15043;

// The symbol table.
constexpr int kFindDuplicateOperand = 15191;
constexpr int kFindDuplicateSymbol = 15192;
constexpr int kJumpDuplicate = 15190;
constexpr int kSortByOperand = 15194;
constexpr int kSortBySymbol = 15195;
constexpr int kImportSymbols = 40043;
constexpr int kShowSymbolTable = 15092;
constexpr int kNewSymbolTable = 15193;
constexpr int kChooseSymbolFile = 15101;
constexpr int kRecentSymbolFirst = 16101;
constexpr int kRecentSymbolLast = 16110;

} // namespace tarlon::editor::command
