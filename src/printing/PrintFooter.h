#pragma once

// A page footer: eight rows of 80 or 132 characters that the page printer
// prints at the bottom of every page, with the page number filled in. The
// width is not stored anywhere: it is the length of the frame line in the
// first row ('+', a run of '-', '+').
//
// A footer file holds the eight rows raw, without line ends or terminator:
// 640 bytes for 80 columns, 1056 for 132, in the DOS character set while
// "DOS-Kompatible Umlaute" is on. The empty forms of both widths are the
// texts "SFUSS80.TXT" and "SFUSS132.TXT" of the resource pack.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarlon::lists {

namespace footer_msg {
inline constexpr int32_t kNoFooter = 5570; // no footer / wrong size
inline constexpr int32_t kCannotOpen = 5571;
inline constexpr int32_t kOverwrite = 5572;
inline constexpr int32_t kNoName = 5573;
inline constexpr int32_t kCannotWrite = 20278; // "%s": the file and why
} // namespace footer_msg

class CPrintFooter
{
public:
    static constexpr size_t kTextSize = 1056;
    static constexpr int kRows = 8;

    // Answers of Load.
    enum LoadResult : int32_t { Loaded = 0, CannotOpen = 1, NoPath = 3, WrongSize = 4 };

    std::string fileName;
    std::array<char, kTextSize> text {};

    // 80, 132, or -1 when the text is no footer.
    int width() const { return CheckFrameLine(std::string_view(text.data(), text.size())); }
    // Row r (0-7) of a footer of width w.
    std::string_view row(int r, int w) const { return std::string_view(text.data() + r * w, size_t(w)); }

    // Reads a footer file into buffer (kTextSize bytes). A file of exactly
    // 640 or 1056 bytes, or a longer one as its first 1056, is accepted;
    // bytes of the buffer beyond a 640-byte file keep what they held.
    static int32_t Load(const std::string& path, char* buffer, bool dosUmlauts);

    // Writes the first 8 x width bytes of buffer (converted to the DOS
    // character set in the buffer itself while dosUmlauts is on) in place of
    // the file, which is replaced only once the new bytes are complete.
    // askOverwrite: an existing file is only replaced when ask(5572) answers
    // OK (2). Answers 1 written; 0 no path, the overwrite declined, or the
    // file could not be written (then message 5574 through appContext()).
    static int32_t Save(const std::string& path, char* buffer, int width, bool askOverwrite, bool dosUmlauts);

    // The length of the frame line at the start of the row: 80, 132 or -1.
    static int32_t CheckFrameLine(std::string_view row);

    // Copies the empty form of that width into buffer; another width, or a
    // pack without the form, leaves the buffer as it is.
    static void LoadTemplate(char* buffer, int width);

    // The message of a failed load: 5570 (no footer, wrong size), 5571
    // (cannot be opened), 5573 (no name); 0 for a loaded footer whose frame
    // line is valid.
    static int32_t LoadMessage(int32_t loadResult, int32_t frameWidth);
};

// The placeholder names of a new, unsaved footer.
inline constexpr uint32_t kNewFooter80Name = 20276;
inline constexpr uint32_t kNewFooter132Name = 20277;

} // namespace tarlon::lists
