#pragma once

// The dialogs of a status table: the row dialog (185: operand, format,
// value and the range of rows to fill), the logger settings (122: what is
// written where and how often) and the chart channels (123: label, style,
// colour, grid step and limits of 20 channels, and the chart's looks).
// They work on copies and hand the values back on OK only. Controls carry
// their ids as object names.

#include "status/LoggerSettings.h"
#include "status/StatusEditor.h"
#include "status/StatusTable.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tarlon::status {

class VariableDialog : public QDialog
{
    Q_OBJECT
public:
    VariableDialog(const VariableDialogData& data, QWidget* parent = nullptr);
    VariableDialogData data() const;

private:
    QLineEdit* m_operand;
    QLineEdit* m_value;
    QLineEdit* m_range;
    QButtonGroup* m_formats;
};

class LoggerSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    LoggerSettingsDialog(LoggerSettings& settings, QWidget* parent = nullptr);
    void accept() override;

private:
    void updateDependents();

    LoggerSettings& m_settings;
    QButtonGroup* m_interval;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QLineEdit* m_custom;
    QLineEdit* m_columnText;
    QLineEdit* m_lineText;
    std::vector<std::pair<QCheckBox*, int32_t LoggerSettings::*>> m_checks;
};

// The defaults a channel's empty texts take from its row.
LoggerChannel ChannelDefaults(const StatusVariable& row, const LoggerChannel& channel);

class LoggerChannelsDialog : public QDialog
{
    Q_OBJECT
public:
    LoggerChannelsDialog(LoggerSettings& settings, StatusTable& table, QWidget* parent = nullptr);
    void accept() override;

private:
    struct Row
    {
        QLineEdit* label;
        QComboBox* style;
        QComboBox* colour;
        QLineEdit* gridStep;
        QLineEdit* upper;
        QLineEdit* lower;
    };
    LoggerSettings& m_settings;
    LoggerSettings m_work;
    std::array<Row, kLoggerChannels> m_rows {};
    QButtonGroup* m_arrangement;
    QButtonGroup* m_direction;
    QComboBox* m_background;
    QComboBox* m_border;
    QLineEdit* m_scroll;
    QCheckBox* m_fixed;
};

} // namespace tarlon::status
