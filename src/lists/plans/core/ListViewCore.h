#pragma once

// The rules of the plan and structure windows without a window: opening
// loads the list file beside the program, builds the list anew (after the
// structure's options) or gives up (the window closes again), as the user
// answers; closing writes the list file. The lines, their fields and
// colours, the copied text and the printed rows come from here.

#include "lists/plans/core/AssignmentPlan.h"
#include "lists/plans/core/ProgramStructure.h"
#include "printing/PrintSurface.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarlon {
class CS5Doc;
}

namespace tarlon::lists {

namespace list_view_text {
inline constexpr uint32_t kWriteFailed = 5724; // %s the file
inline constexpr uint32_t kReadFailed = 5725; // %s the file
} // namespace list_view_text

// The answers of the file choice.
inline constexpr int kChoiceLoad = 1;
inline constexpr int kChoiceCancel = 2;
inline constexpr int kChoiceBuild = 25;

// The user's answers besides what ListHost gives.
class ListWindowHost : public ListHost
{
public:
    // The list file exists: load (1), build anew (25) or cancel (2).
    virtual int askFileChoice() { return kChoiceBuild; }
    // The start blocks of the structure; false: cancelled.
    virtual bool askStructureOptions(StructureOptions&) { return true; }
};

class ListViewCore
{
public:
    virtual ~ListViewCore() = default;

    // False when the window closes again (cancelled).
    bool Open();
    // Writes the list file (an empty list excepted).
    void Close();

    CS5Doc* program() const { return m_program; }
    const std::string& listPath() const { return m_path; }
    virtual size_t lineCount() const = 0;
    virtual std::string lineText(size_t line) const = 0;
    virtual const std::vector<int>& fieldStarts() const = 0;
    // The colour (0 or 1) of each field of the line.
    virtual std::array<uint8_t, 16> fieldColours(size_t line) const = 0;
    virtual std::string clipboardText(int from, int to) const = 0;
    // The rows of one page from position up to last; false once done.
    virtual bool printRows(PrintSurface& dc, size_t& position, size_t last, int firstRow, int rowCount) const = 0;

protected:
    ListViewCore(CS5Doc* program, ListWindowHost& host, const char* extension);
    virtual bool read(const std::string& path) = 0;
    virtual bool build() = 0;
    virtual bool write(const std::string& path) = 0;
    virtual uint32_t readingText() const = 0;
    virtual uint32_t writingText() const = 0;

    CS5Doc* m_program;
    ListWindowHost& m_host;
    std::string m_path;
};

class BelgViewCore : public ListViewCore
{
public:
    BelgViewCore(CS5Doc* program, ListWindowHost& host, PlanSettings settings = {});

    AssignmentPlan& plan() { return m_plan; }
    const AssignmentPlan& plan() const { return m_plan; }
    // The line of the area whose jump key this is; -1 none.
    int jumpLineOfKey(char key) const;

    size_t lineCount() const override { return m_plan.lineCount(); }
    std::string lineText(size_t line) const override { return m_plan.FormatLine(line); }
    const std::vector<int>& fieldStarts() const override { return AssignmentPlan::fieldStarts(); }
    std::array<uint8_t, 16> fieldColours(size_t line) const override;
    std::string clipboardText(int from, int to) const override { return m_plan.ClipboardText(from, to); }
    bool printRows(PrintSurface& dc, size_t& position, size_t last, int firstRow, int rowCount) const override;

private:
    bool read(const std::string& path) override { return m_plan.ReadBlg(path); }
    bool build() override;
    bool write(const std::string& path) override { return m_plan.WriteBlg(path); }
    uint32_t readingText() const override { return 5143; }
    uint32_t writingText() const override { return 5140; }

    AssignmentPlan m_plan;
};

class PapViewCore : public ListViewCore
{
public:
    PapViewCore(CS5Doc* program, ListWindowHost& host, StructureSettings settings = {});

    ProgramStructure& structure() { return m_structure; }

    size_t lineCount() const override { return m_structure.lineCount(); }
    std::string lineText(size_t line) const override { return m_structure.FormatLine(line); }
    const std::vector<int>& fieldStarts() const override { return ProgramStructure::fieldStarts(); }
    std::array<uint8_t, 16> fieldColours(size_t) const override { return {}; }
    std::string clipboardText(int from, int to) const override { return m_structure.ClipboardText(from, to); }
    bool printRows(PrintSurface& dc, size_t& position, size_t last, int firstRow, int rowCount) const override;

private:
    bool read(const std::string& path) override { return m_structure.ReadPap(path); }
    bool build() override;
    bool write(const std::string& path) override { return m_structure.WritePap(path); }
    uint32_t readingText() const override { return 5153; }
    uint32_t writingText() const override { return 5150; }

    ProgramStructure m_structure;
};

} // namespace tarlon::lists
