#pragma once

// A parameter page without a display: the page's controls as values (what
// a person sees and types), bound to the members of a record. Opening runs
// the exchange into the controls (the first time after OnInitDialog, then
// each time the page is shown again), leaving checks the controls and takes
// them back into the record, or refuses with a message and stays. The Qt
// page shows these values, forwards a person's changes through setValue()
// and clicks through click(), and refreshes itself when told.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarlon::tessik {

class SheetRunner;

// Text and integer fields hold their text, check boxes 0/1, radio groups
// and index lists the index (-1 none), text lists their text, dates and
// times seconds since 1970, tables their cells by rows (a check box "0"
// or "1", a text as typed).
using FieldValue = std::variant<long long, std::string, std::vector<std::string>>;

enum class FieldKind {
    Text,
    Password,   // a text shown masked
    Integer,    // a text that must hold an integer within [min, max]
    Check,
    Radio,      // buttons: itemControls
    Choice,     // index of the entry
    ChoiceText, // the entry's text (an entry may be typed when editable)
    Date,
    Time,
    Table,      // rows x columns (heads: itemTexts, cells: columnKinds)
    Button,
    Label,      // a text the page sets
};

struct PageField
{
    int control = 0;
    FieldKind kind = FieldKind::Text;
    // Radio buttons' control ids (their texts in the page's dialog texts).
    std::vector<int> itemControls;
    // Choice entries; the column heads of a table as text ids.
    std::vector<std::string> items;
    std::vector<uint32_t> itemTexts;
    uint32_t itemList = 0; // a choice list of the pack, when items are empty
    int rows = 0;
    std::vector<FieldKind> columnKinds; // Check or Text per column
    std::vector<int> hiddenColumns;     // of a table, counted from 0
    long long min = 0;
    long long max = 0;
    bool ranged = false;
    size_t maxLength = 0; // 0: no limit
    bool numeric = false; // a text that must be a signed decimal number
    int row = -1;         // on a page of channel rows: the field's row
    int beside = 0;       // a label shown right of that control (a unit)
    std::string widest;   // a label's widest text: its room is kept
    // A choice's every entry it may come to offer: the box keeps room for
    // the widest from the start, so a new list does not widen the page.
    std::vector<std::string> widestOf;
    std::function<FieldValue()> load;
    std::function<void(const FieldValue&)> store;
};

struct Refusal
{
    uint32_t message = 0;
    int control = 0;
    std::vector<std::string> arguments;
};

class PropertyPage
{
public:
    explicit PropertyPage(uint32_t dialogTemplate);
    virtual ~PropertyPage();
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    uint32_t dialogTemplate() const { return m_template; }
    const std::vector<PageField>& fields() const { return m_fields; }
    const PageField* field(int control) const;
    bool created() const { return m_created; }
    // A page of channel rows: the dialog texts that head its columns.
    const std::vector<int>& columnHeads() const { return m_columnHeads; }

    // The sheet's calls.
    void OnSetActive();
    std::optional<Refusal> OnKillActive();

    // A person's routes.
    const FieldValue& value(int control) const;
    long long number(int control) const;
    std::string text(int control) const;
    void setValue(int control, FieldValue value);
    void click(int control, SheetRunner& runner);
    bool enabled(int control) const;
    bool visible(int control) const;

    // The Qt page's hook: the controls changed behind its back.
    void setRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

protected:
    PageField& add(PageField field);
    PageField* mutableField(int control);
    // Shortcuts for the usual bindings.
    template <typename Record>
    PageField& text(int control, Record* record, std::string Record::*member, size_t maxLength = 0);
    template <typename Record, typename T>
    PageField& integer(int control, Record* record, T Record::*member, long long min, long long max);
    PageField& integerRef(int control, int& member, long long min, long long max);
    PageField& checkRef(int control, int& member);
    PageField& choiceRef(int control, int& member, uint32_t list);

    // The page's own steps: once when first shown, after a person's change
    // of a control, on a button.
    virtual void OnInitDialog() {}
    virtual void OnChanged(int /*control*/) {}
    virtual void OnButton(int /*control*/, SheetRunner& /*runner*/) {}
    // A check over the values just taken back; a refusal keeps the page.
    virtual std::optional<Refusal> Validate() { return std::nullopt; }
    // When the page is left (after the exchange).
    virtual void OnLeft() {}

    void UpdateData(bool save);
    std::optional<Refusal> check() const;
    void setEnabled(int control, bool enabled);
    void setVisible(int control, bool visible);
    void put(int control, FieldValue value) { m_values[control] = std::move(value); }
    void refresh();
    void setColumnHeads(std::vector<int> heads) { m_columnHeads = std::move(heads); }
    void setRow(int control, int row) { mutableField(control)->row = row; }
    void hideColumns(int control, std::vector<int> columns) { mutableField(control)->hiddenColumns = std::move(columns); }

private:
    std::vector<int> m_columnHeads;
    uint32_t m_template;
    bool m_created = false;
    std::vector<PageField> m_fields;
    std::map<int, FieldValue> m_values;
    std::map<int, bool> m_enabled;
    std::map<int, bool> m_visible;
    std::function<void()> m_refresh;
};

// Runs an inner sheet modally and shows messages; the windows and the tests
// each have their own.
class PropertySheet;
class SheetRunner
{
public:
    virtual ~SheetRunner() = default;
    // True when the sheet was left with OK (the caller copies back).
    virtual bool runSheet(PropertySheet& sheet, int firstPage) = 0;
    virtual void message(const Refusal& refusal) = 0;
};

// Integer text: optional blanks and sign, digits; nothing else.
std::optional<long long> ParseInteger(const std::string& text);
// A signed decimal number as typed so far: an optional leading "-", digits,
// at most one "." after a digit ("", "-" and "12." pass). The whole text is
// judged, so a paste or a caret in the middle cannot slip past.
bool IsNumberText(std::string_view text);

template <typename Record>
PageField& PropertyPage::text(int control, Record* record, std::string Record::*member, size_t maxLength)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Text;
    f.maxLength = maxLength;
    f.load = [record, member] { return FieldValue(record->*member); };
    f.store = [record, member](const FieldValue& v) { record->*member = std::get<std::string>(v); };
    return add(std::move(f));
}

template <typename Record, typename T>
PageField& PropertyPage::integer(int control, Record* record, T Record::*member, long long min, long long max)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Integer;
    f.ranged = true;
    f.min = min;
    f.max = max;
    f.load = [record, member] { return FieldValue(std::to_string(record->*member)); };
    f.store = [record, member](const FieldValue& v) {
        record->*member = T(ParseInteger(std::get<std::string>(v)).value_or(0));
    };
    return add(std::move(f));
}

} // namespace tarlon::tessik
