/*
 * Ties the controls of the settings dialog to the profile values behind them and holds the rules
 * for defaults and for which controls are enabled. One table pairs a control number with a pointer
 * to the profile field it edits, and restoring defaults walks that same table, so an option added
 * there is reset without further code. The enabling rules are plain functions of the dialog's
 * current data and store nothing. Their answers therefore have to be asked for again whenever a
 * value they depend on changes.
 */
#include "settings/SettingsDialogRules.h"

namespace tarlon::shell {

namespace {

using P = ProfileSettings;
namespace ctl = settings_control;

} // namespace

// Each row gives the control number, the profile field, the label and the group, which runs from 0
// for general options to 4 for files. The numbers belong to this dialog alone: 2910 and 2911, for
// instance, stand for other settings in the project settings dialog.
const std::vector<SettingsOption>& SettingsOptions()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<SettingsOption> options = {
        // General.
        { 1406, &P::askReferenceFile, "Ask before writing the reference file", 0 },
        { ctl::kUseReference, &P::useReferenceFile, "Use the reference file", 0 },
        { 2552, &P::loadMatchingSeq, "Load the program's own symbol file (.SEQ)", 0 },
        { ctl::kLibrary, &P::library, "Library of standard blocks", 0 },
        { 1366, &P::confirmStartStop, "Ask before PLC start and stop", 0 },
        { 1367, &P::confirmForcing, "Ask before forcing variables", 0 },
        { 2561, &P::confirmExit, "Ask before leaving the program", 0 },
        { 1364, &P::effects3d, "3-D effects", 0 },
        { 1372, &P::toolTips, "Tool tips", 0 },
        { 2662, &P::oldWindowTitles, "Window titles of the old form", 0 },
        { 1277, &P::scrollTextOff, "No scrolling text", 0 },
        { 1199, &P::errorBeep, "Beep on errors", 0 },
        { 1200, &P::errorBlink, "Flash on errors", 0 },
        // Editors.
        { ctl::kAllowUmlauts, &P::allowUmlauts, "Allow umlauts", 1 },
        { 1931, &P::dosUmlauts, "DOS-compatible umlauts", 1 },
        { 1419, &P::charAdaptation, "Adapt characters", 1 },
        { 1398, &P::checkNetworkLength, "Check network length", 1 },
        { 1413, &P::checkBlockLength, "Check block length", 1 },
        { 2912, &P::spmDelete, "Delete with the block", 1 },
        { 2915, &P::enterNewLine, "Enter makes a new line", 1 },
        { 1287, &P::symbolEditorOperandCheck, "Symbol editor: check operands", 1 },
        { ctl::kSymbolSaveCheck, &P::symbolEditorSaveCheck, "Symbol editor: check on saving", 1 },
        { 1409, &P::rmbAbsOperand, "Right mouse button: absolute operand", 1 },
        { 1411, &P::rmbSymbolOperand, "Right mouse button: symbolic operand", 1 },
        { 1410, &P::rmbComment, "Right mouse button: comment", 1 },
        // Graphics.
        { 1415, &P::toolbarPlainColors, "Tool bar in plain colours", 2 },
        { 1414, &P::smallToolbar, "Small tool bar", 2 },
        { 1379, &P::colorPrint, "Print in colour", 2 },
        { 1376, &P::wireFM, "Wires FBD (colour)", 2 },
        { 1375, &P::wireFD, "Wires FBD (print)", 2 },
        { 1378, &P::wireKM, "Wires LAD (colour)", 2 },
        { 1377, &P::wireKD, "Wires LAD (print)", 2 },
        { 1389, &P::fillFM, "Filled boxes FBD (colour)", 2 },
        { 1388, &P::fillFD, "Filled boxes FBD (print)", 2 },
        { 1391, &P::fillKM, "Filled boxes LAD (colour)", 2 },
        { 1390, &P::fillKD, "Filled boxes LAD (print)", 2 },
        { 1403, &P::frameFM, "Frames FBD (colour)", 2 },
        { 1402, &P::frameFD, "Frames FBD (print)", 2 },
        { 1405, &P::frameKM, "Frames LAD (colour)", 2 },
        { 1404, &P::frameKD, "Frames LAD (print)", 2 },
        { 1369, &P::pictureFM, "Pictures FBD (colour)", 2 },
        { 1368, &P::pictureFD, "Pictures FBD (print)", 2 },
        { 1371, &P::pictureKM, "Pictures LAD (colour)", 2 },
        { 1370, &P::pictureKD, "Pictures LAD (print)", 2 },
        { 1392, &P::gfxCursor, "Graphic cursor", 2 },
        { 1396, &P::nopVke, "NOP of the RLO", 2 },
        { 1399, &P::nopTz, "NOP of the timer", 2 },
        { 1397, &P::brackets, "Brackets", 2 },
        { 1393, &P::gfxNoMessage, "No graphic messages", 2 },
        // Comparison and lists.
        { ctl::kCompareComments, &P::compareComments, "Compare with comments", 3 },
        { ctl::kCompareBinary, &P::compareBinary, "Compare binary", 3 },
        { 1420, &P::checkMissingBlocks, "Check missing blocks in the target file", 3 },
        { 1421, &P::compareBlockHeaders, "Compare block headers", 3 },
        { 1400, &P::crossRefDisplay, "Cross-reference display", 3 },
        { 1401, &P::crossRefShort, "Cross references in short form", 3 },
        { 1408, &P::crossRefCancellable, "Cross-reference list can be cancelled", 3 },
        { 2908, &P::crossRefFromPlc, "Cross-reference list from the PLC", 3 },
        { 2909, &P::crossRefWithSymbolComments, "Cross-reference list with symbol comments", 3 },
        // Files.
        { 1418, &P::conformingFileNames, "STEP 5 file names", 4 },
        { ctl::kUseWorkFolder, &P::useWorkFolder, "Use the working folder", 4 },
        { 2900, &P::dbPresetActive, "DB preset active", 4 },
        { 2910, &P::saveAsS7V3, "Save as S7 version 3", 4 },
        { 2911, &P::compileAndSave, "Compile and save", 4 },
        { 2913, &P::alwaysOverwrite, "Always overwrite", 4 },
        { 2914, &P::neverRename, "Never rename", 4 },
    };
    return options;
}

// ---- the dialog's rules ----

namespace settings_dialog {

// Changes only the dialog's data. Any button other than kDefaultsB selects the general group.
void ApplyDefaults(SettingsDialogData& data, int button)
{
    // Defaults are set on a copy, and only chosen fields are taken back. A profile field that is
    // neither in the table nor copied by name below keeps its present value, whatever SetDefaults
    // does to it.
    P defaults = data.values;
    defaults.SetDefaults(button == ctl::kDefaultsB ? P::kGeneralGroupB : P::kGeneralGroup);
    for (const SettingsOption& o : SettingsOptions())
        data.values.*o.field = defaults.*o.field;
    // These three have no row in the table, so the loop does not reach them and they are copied by
    // name.
    data.values.toolbarSize = defaults.toolbarSize;
    data.values.rightMouseButton = defaults.rightMouseButton;
    data.values.dbPreset = defaults.dbPreset;
    // The function key bar is held as a flag of the dialog's data, outside the profile values, so
    // the number is turned into a bool here.
    data.fkeyBar = defaults.functionKeyBar != 0;
    // Must come after the loop, which would otherwise overwrite the library setting.
    // LibraryEnabled locks that control in the same case, so the user can't change the value back
    // in the dialog.
    if (data.s7)
        data.values.library = 1;
}

// Together with CompareCommentsEnabled this makes the two comparisons exclude each other. With
// both off, both can be chosen; once comments are on, binary stays locked until comments are
// switched off again.
bool CompareBinaryEnabled(const SettingsDialogData& data)
{
    return data.values.compareComments == 0;
}

bool CompareCommentsEnabled(const SettingsDialogData& data)
{
    return data.values.compareBinary == 0;
}

// The folder can be edited only while the option to use it is on.
bool WorkFolderEnabled(const SettingsDialogData& data)
{
    return data.values.useWorkFolder != 0;
}

bool LibraryEnabled(const SettingsDialogData& data)
{
    return !data.s7;
}

// Follows the same condition as LibraryEnabled: with s7 set, neither control takes input.
bool FKeyBarEnabled(const SettingsDialogData& data)
{
    return !data.s7;
}

// Removes any run of closing slashes of either kind, so "C:\WORK\\" becomes "C:\WORK". It works on
// its own copy, and the caller's string is unchanged.
std::string TrimWorkFolder(std::string folder)
{
    // The size test comes first because back() must not be called on an empty string. It also
    // keeps the last character, so a lone "\" stays as it is.
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

} // namespace settings_dialog

} // namespace tarlon::shell
