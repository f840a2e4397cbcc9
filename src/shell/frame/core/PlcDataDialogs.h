#pragma once

// The dialogs of the PLC data (command 15003) and of the diagnostic buffer
// (40036) without windows: the fields of each template by control id, each
// with its label and the text it shows, in the groups the window lays out,
// and the lines of its marking list boxes (a click marks a line, a second
// click takes the mark off again; the marks only help the eye, nothing is
// done with them). The windows only show them.
//
//   106    the S5 system data: the block list lengths, header and DB 0
//          lengths, the CPU identifications and the area addresses
//   30724  the S7 CPU data: order number, memory sizes and block limits;
//          the organisation blocks (2973) and the system blocks (2972)
//   220    the diagnostic buffer's lines (2977), printed with command 15048

#include "shell/frame/core/PlcCommands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

namespace plc_dialog {
inline constexpr int kS5SystemData = 106;
inline constexpr int kS7CpuData = 30724;
inline constexpr int kDiagnosticBuffer = 220;
inline constexpr int kSystemBlocks = 2972;
inline constexpr int kOrganisationBlocks = 2973;
inline constexpr int kDiagnosticLines = 2977;
inline constexpr int kPrint = 15048;
inline constexpr int kPrintWidth = 80;
} // namespace plc_dialog

class PlcDataDialog
{
public:
    struct Field
    {
        int control;
        uint32_t label; // the label's text in the language pack
        std::string text;
    };
    struct Group
    {
        uint32_t caption; // 0: none
        std::vector<Field> fields;
    };
    struct List
    {
        int control;
        uint32_t caption; // 0: none
        std::vector<std::string> lines;
    };

    static PlcDataDialog S5SystemData(const S5PlcInfo& info);
    static PlcDataDialog S7CpuData(const S7PlcInfo& info);
    static PlcDataDialog DiagnosticBuffer(std::vector<std::string> lines);

    int templateId() const { return m_template; }
    uint32_t title() const { return m_title; }
    const std::vector<Group>& groups() const { return m_groups; }
    const std::vector<List>& lists() const { return m_lists; }
    // The print button (15048) prints the first list.
    bool printable() const { return m_template == plc_dialog::kDiagnosticBuffer; }
    // The field of a control, or null.
    const Field* field(int control) const;

private:
    PlcDataDialog(int templateId, uint32_t title)
        : m_template(templateId)
        , m_title(title)
    {
    }

    int m_template;
    uint32_t m_title;
    std::vector<Group> m_groups;
    std::vector<List> m_lists;
};

} // namespace tarlon::shell
