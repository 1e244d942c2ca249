/*
 * Moves one value at a time between a row of the member form and a MemberInfoBean. The row's name
 * picks the place: a table of member pointers serves the plain text fields, named branches serve
 * gender, birth day, status and level, and a custom attribute row goes to the `properties` list,
 * matched by the row's key. onFieldValueChanged writes and getValueFromBean reads; both ask
 * textFieldOf first, so a text field added to the table works in both directions. No state is kept
 * here beyond the member passed in.
 */
#include "routes/member/handler/member_atrr_info_handler.h"

#include <algorithm>

#include "enums/member_form_codes.h"
#include "routes/member/handler/member_common_handler.h"
#include "utils/date_util.h"
#include "utils/log_mask.h"
#include "utils/log_util.h"
#include "utils/string_util.h"

namespace {

using Field = std::optional<std::string> MemberInfoBean::*;

// The member fields kept as plain texts, by the row name that stands for them.
const std::pair<const char*, Field> kTextFields[] = {
    {"phone", &MemberInfoBean::phone},
    {"name", &MemberInfoBean::name},
    {"idcard", &MemberInfoBean::idcard},
    {"email", &MemberInfoBean::email},
    {"address", &MemberInfoBean::address},
    {"educationBackground", &MemberInfoBean::educationBackground},
    {"industry", &MemberInfoBean::industry},
    {"income", &MemberInfoBean::income},
    {"habit", &MemberInfoBean::habit},
    {"nfcCardNo", &MemberInfoBean::nfcCardNo},
    {"pointExPiredDate", &MemberInfoBean::integralTime},
};

Field textFieldOf(const std::string& name)
{
    for (const auto& [key, field] : kTextFields)
        if (name == key) return field;
    // A null member pointer tests false, so callers can use the result as an `if` condition and go
    // on to the names with special handling.
    return nullptr;
}

std::optional<std::string> toStd(const std::optional<QString>& text)
{
    // An absent text stays absent instead of turning into an empty one, so the record keeps the
    // two apart.
    return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
}

std::optional<QString> toQt(const std::optional<std::string>& text)
{
    return text ? std::optional<QString>(QString::fromStdString(*text)) : std::nullopt;
}

}  // namespace

DataType MemberAtrrInfoHandler::dataTypeOf(const MemberInfoAttrBean& row)
{
    switch (MemberFieldInputs::entry(row.textType)) {
    case MemberFieldEntry::oneChoice: return DataType::oneSelect;
    case MemberFieldEntry::manyChoice: return DataType::moreSelect;
    case MemberFieldEntry::text: break;
    }
    // Reached by the text case and by any entry value the switch does not name.
    return DataType::text;
}

MemberInfoAttrBean MemberAtrrInfoHandler::createAttrBean(const QString& label, const QString& name, int64_t submitType,
                                                         int64_t textType)
{
    MemberInfoAttrBean row;
    row.key = label.toStdString();
    row.type = MemberFieldType::memberField;
    row.name = name.toStdString();
    row.submitType = submitType;
    row.textType = textType;
    // An empty choice list, for which convertJosn2List gives no choices.
    row.textValue = std::string();
    return row;
}

// The row's name decides which argument counts: birthDay and status take `number`, level takes
// both, the others take `text`. The argument that counts is stored even when it is none, which
// clears the field: a birthDay row with a text but no number ends up without a birth day.
void MemberAtrrInfoHandler::onFieldValueChanged(MemberInfoBean* member, const std::optional<QString>& text,
                                                std::optional<int64_t> number, const MemberInfoAttrBean& row)
{
    const std::string name = row.name.value_or("");
    // Custom rows need a name too, since this check comes before the `properties` branch.
    if (name.empty() || !member) return;
    if (const Field field = textFieldOf(name)) {
        member->*field = toStd(text);
    } else if (name == "gender") {
        member->gender = toStd(text);
    } else if (name == "birthDay") {
        member->birthDay = number;
    } else if (name == "status") {
        member->status = number;
    } else if (name == "level") {
        // Id and name change together, because getValueFromBean shows the name while the id
        // identifies the level.
        member->emlId = number;
        member->memberLevelName = toStd(text);
    }
    if (row.type == MemberFieldType::customAttribute) {
        // Works on a copy so that a member without `properties` starts from an empty list; the
        // result is moved back below.
        std::vector<MemberCustomAttr> properties = member->properties.value_or(std::vector<MemberCustomAttr>{});
        auto entry = std::find_if(properties.begin(), properties.end(),
                                  [&](const MemberCustomAttr& property) { return property.name == row.key; });
        if (entry != properties.end()) {
            entry->value = toStd(text);
        } else {
            // A new entry has no id of its own yet: the back end gives it one.
            // (The member's id here would name an existing entry.)
            MemberCustomAttr added;
            added.shopId = member->shopId;
            added.memberId = member->id;
            added.name = row.key;
            added.value = toStd(text);
            properties.push_back(std::move(added));
        }
        member->properties = std::move(properties);
    }
    // A customer's pay code scanned into a field stays out of the log.
    const QString value = text.value_or(QString());
    MLog::d(QStringLiteral("会员属性 ") + QString::fromStdString(row.key.value_or("")) + QStringLiteral(" = ") +
            (StringUtil::matcherMobilePayCode(value.trimmed()) ? LogMask::kMask : value));
}

// Gives the text to show, which is not always what is stored: status and gender are worked out by
// MemberCommonHandler, and the birth day becomes a date.
std::optional<QString> MemberAtrrInfoHandler::getValueFromBean(const MemberInfoBean* member,
                                                               const MemberInfoAttrBean& row)
{
    const std::string name = row.name.value_or("");
    if (name.empty() || !member) return std::nullopt;
    if (const Field field = textFieldOf(name)) return toQt(member->*field);
    // Gives "0", "1" or "2", never none. A stored "0" can still read as "2" when the `sex` word
    // says so.
    if (name == "gender") return QString::number(MemberCommonHandler::getMemberGender(member));
    if (name == "birthDay") {
        if (!member->birthDay) return std::nullopt;
        return DateUtil::getDateTimeByMilliseconds(*member->birthDay).date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (name == "status") return MemberCommonHandler::formatMemberStatusStr(member->status);
    if (name == "level") return toQt(member->memberLevelName);
    if (row.type != MemberFieldType::customAttribute || !member->properties || member->properties->empty())
        return std::nullopt;
    for (const MemberCustomAttr& property : *member->properties) {
        if (property.name != row.key) continue;
        // The stored text is a JSON list, so ["a","b"] reads as "a，b". That form is for display:
        // written back as the value, it would no longer parse as a list and would read as empty.
        if (MemberFieldInputs::entry(row.textType) == MemberFieldEntry::manyChoice)
            return MemberCommonHandler::convertMutliData(property.value);
        return toQt(property.value);
    }
    return std::nullopt;
}
