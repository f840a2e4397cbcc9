/*
 * Holds a page's controls as values in m_values, apart from the record they are bound to.
 * OnSetActive() loads them through each field's load function, setValue() changes the values but
 * not the record, and OnKillActive() checks them and writes them back through store. Enabled and
 * shown states are only noted here; the widgets learn of them when refresh() runs the hook.
 */
#include "tessik/pages/PropertyPage.h"

#include "tessik/pages/PageTexts.h"

#include <charconv>

namespace tarlon::tessik {

std::optional<long long> ParseInteger(const std::string& text)
{
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return std::nullopt;
    // For " +12 " the blanks go first, then the sign, which from_chars does not take, and "12"
    // gives 12.
    std::string_view digits(text.data() + begin, end - begin + 1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Refuses a number too large for long long, and text with anything left over, such as "12 3".
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool IsNumberText(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && digit && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return true;
}

PropertyPage::PropertyPage(uint32_t dialogTemplate)
    : m_template(dialogTemplate)
{
}

PropertyPage::~PropertyPage() = default;

// The reference points into m_fields and holds only until the next add(), which may move the
// fields.
PageField& PropertyPage::add(PageField field)
{
    m_fields.push_back(std::move(field));
    return m_fields.back();
}

PageField& PropertyPage::integerRef(int control, int& member, long long min, long long max)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Integer;
    f.ranged = true;
    f.min = min;
    f.max = max;
    f.load = [&member] { return FieldValue(std::to_string(member)); };
    // The member is held by reference and must outlive the page. The 0 is for a store without
    // check(); OnKillActive() refuses such text beforehand.
    f.store = [&member](const FieldValue& v) { member = int(ParseInteger(std::get<std::string>(v)).value_or(0)); };
    return add(std::move(f));
}

PageField& PropertyPage::checkRef(int control, int& member)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Check;
    // Only 1 counts as checked: a member of 2 shows as 0 and is written back as 0 when the page is
    // left.
    f.load = [&member] { return FieldValue((long long)(member == 1 ? 1 : 0)); };
    f.store = [&member](const FieldValue& v) { member = int(std::get<long long>(v)); };
    return add(std::move(f));
}

PageField& PropertyPage::choiceRef(int control, int& member, uint32_t list)
{
    PageField f;
    f.control = control;
    f.kind = FieldKind::Choice;
    f.itemList = list;
    f.load = [&member] { return FieldValue((long long)member); };
    f.store = [&member](const FieldValue& v) { member = int(std::get<long long>(v)); };
    return add(std::move(f));
}

// Gives null for an unknown control, so the field must be added before setRow() or hideColumns()
// is called for it.
PageField* PropertyPage::mutableField(int control)
{
    return const_cast<PageField*>(field(control));
}

const PageField* PropertyPage::field(int control) const
{
    for (const PageField& f : m_fields) {
        if (f.control == control)
            return &f;
    }
    return nullptr;
}

void PropertyPage::UpdateData(bool save)
{
    for (const PageField& f : m_fields) {
        if (save) {
            if (f.store && m_values.count(f.control))
                f.store(m_values[f.control]);
        } else if (f.load) {
            m_values[f.control] = f.load();
        }
    }
}

void PropertyPage::OnSetActive()
{
    if (!m_created) {
        m_created = true;
        // The values are loaded before OnInitDialog(), so the page can read them there and change
        // them with put().
        UpdateData(false);
        OnInitDialog();
    } else {
        UpdateData(false);
    }
    refresh();
}

// The first refusal in field order wins, and disabled or hidden controls are checked too. An empty
// text passes as numeric but fails as an integer. With a range of 1 to 99, "100" is refused with
// "1" and "99" as the message's arguments.
std::optional<Refusal> PropertyPage::check() const
{
    for (const PageField& f : m_fields) {
        const auto it = m_values.find(f.control);
        if (it == m_values.end())
            continue;
        if (f.numeric && !IsNumberText(std::get<std::string>(it->second)))
            return Refusal { pagetext::kEnterNumber, f.control, {} };
        if (f.kind == FieldKind::Integer) {
            const std::optional<long long> n = ParseInteger(std::get<std::string>(it->second));
            if (!n)
                return Refusal { pagetext::kEnterInteger, f.control, {} };
            if (f.ranged && (*n < f.min || *n > f.max))
                return Refusal { pagetext::kEnterNumberBetween, f.control,
                    { std::to_string(f.min), std::to_string(f.max) } };
        }
    }
    return std::nullopt;
}

std::optional<Refusal> PropertyPage::OnKillActive()
{
    if (!m_created)
        return std::nullopt;
    if (std::optional<Refusal> refusal = check())
        return refusal;
    // check() must come first so that text it refuses does not reach the record. Validate() runs
    // after the exchange, so when it refuses, the new values are already stored.
    UpdateData(true);
    if (std::optional<Refusal> refusal = Validate())
        return refusal;
    OnLeft();
    return std::nullopt;
}

const FieldValue& PropertyPage::value(int control) const
{
    // A missing control reads as empty text, so number() gives -1 and text() an empty string.
    static const FieldValue none = std::string();
    const auto it = m_values.find(control);
    return it == m_values.end() ? none : it->second;
}

long long PropertyPage::number(int control) const
{
    const FieldValue& v = value(control);
    return std::holds_alternative<long long>(v) ? std::get<long long>(v) : -1;
}

std::string PropertyPage::text(int control) const
{
    const FieldValue& v = value(control);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

void PropertyPage::setValue(int control, FieldValue value)
{
    const PageField* f = field(control);
    if (f && f->maxLength && std::holds_alternative<std::string>(value)) {
        std::string& s = std::get<std::string>(value);
        if (s.size() > f->maxLength)
            s.resize(f->maxLength);
    }
    // Stored before OnChanged(), so the page's own step reads the new value.
    m_values[control] = std::move(value);
    OnChanged(control);
}

void PropertyPage::click(int control, SheetRunner& runner)
{
    if (enabled(control))
        OnButton(control, runner);
}

bool PropertyPage::enabled(int control) const
{
    const auto it = m_enabled.find(control);
    return it == m_enabled.end() || it->second;
}

bool PropertyPage::visible(int control) const
{
    const auto it = m_visible.find(control);
    return it == m_visible.end() || it->second;
}

void PropertyPage::setEnabled(int control, bool enabled)
{
    m_enabled[control] = enabled;
}

void PropertyPage::setVisible(int control, bool visible)
{
    m_visible[control] = visible;
}

void PropertyPage::refresh()
{
    // A page without a widget has no hook and skips this.
    if (m_refresh)
        m_refresh();
}

} // namespace tarlon::tessik
