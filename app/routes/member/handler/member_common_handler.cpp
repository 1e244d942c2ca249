/*
 * Turns member records and form rows into the texts, choices and rows that screens show. The
 * functions are stateless; createItem builds on createShowBean and convertMutliData for custom
 * attributes, while the others stand alone. JSON held in a text is parsed without exceptions, so
 * malformed input ends as an empty result. findDefault is the one that changes its argument.
 */
#include "routes/member/handler/member_common_handler.h"

#include "enums/member_form_codes.h"
#include "framework/translations.h"

#include <nlohmann/json.hpp>

#include <algorithm>

QString MemberCommonHandler::formatMemberStatusStr(std::optional<int64_t> status)
{
    // An absent status counts as 0, which no case names, and so gives the empty text.
    switch (status.value_or(0)) {
    case 1: return trKey(QStringLiteral("str_zhenchang"));
    case 2: return trKey(QStringLiteral("str_guashi"));
    case 3: return trKey(QStringLiteral("str_tingyong"));
    case 4: return trKey(QStringLiteral("str_zuofei"));
    default: return QString();
    }
}

int MemberCommonHandler::getMemberGender(const MemberInfoBean* member)
{
    if (!member) return 0;
    // Only a stored "0" consults `sex`; an absent gender falls through to 0 without looking at it.
    if (member->gender == "0") {
        const QString sex = QString::fromStdString(member->sex.value_or(""));
        if (sex.isEmpty()) return 0;
        if (sex == trKey(QStringLiteral("str_lan"))) return 1;
        if (sex == trKey(QStringLiteral("str_nv"))) return 2;
        return 0;
    }
    if (member->gender == "1") return 1;
    if (member->gender == "2") return 2;
    return 0;
}

MemberInfoAttrShowInfoBean MemberCommonHandler::createShowBean(const QString& key, const QString& value,
                                                               const std::optional<QString>& extraKey,
                                                               const std::optional<QString>& extraValue)
{
    MemberInfoAttrShowInfoBean bean;
    bean.key = key.toStdString();
    bean.value = value.toStdString();
    // The extra pair is assigned only when given; otherwise the bean keeps its initial values.
    if (extraKey) bean.extraKey = extraKey->toStdString();
    if (extraValue) bean.extraValue = extraValue->toStdString();
    return bean;
}

QString MemberCommonHandler::convertMutliData(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return QString();
    // The `false` turns parse exceptions off: malformed text gives a discarded value, which is not
    // an array and is caught by the next check.
    const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array()) return QString();
    QStringList parts;
    // Items that are not strings are shown as their JSON text, since reading them as a string
    // would throw: ["a",3] gives "a，3".
    for (const auto& item : list)
        parts << (item.is_string() ? QString::fromStdString(item.get<std::string>())
                                   : QString::fromStdString(item.dump()));
    return parts.join(QStringLiteral("，"));
}

QStringList MemberCommonHandler::convertJosn2List(const MemberInfoAttrBean& attribute)
{
    QStringList choices;
    if (!attribute.textValue || attribute.textValue->empty()) return choices;
    // A choice list that is not JSON offers nothing rather than failing the form.
    const nlohmann::json list = nlohmann::json::parse(*attribute.textValue, nullptr, false);
    if (!list.is_array()) return choices;
    for (const auto& item : list) {
        // The row type sets the expected shape. A member field reads ["A","B"] as A and B; a
        // custom row reads [{"value":"A"},{"value":""}] as A alone. Items of another shape are
        // skipped, and the rest still count.
        if (attribute.type == MemberFieldType::memberField) {
            if (item.is_string()) choices << QString::fromStdString(item.get<std::string>());
            continue;
        }
        if (!item.is_object()) continue;
        const auto value = item.find("value");
        // The order matters: the iterator is checked before it is dereferenced, and the type
        // before the string is read.
        if (value == item.end() || !value->is_string() || value->get<std::string>().empty()) continue;
        choices << QString::fromStdString(value->get<std::string>());
    }
    return choices;
}

std::optional<MemberLevelBean> MemberCommonHandler::findDefault(std::vector<MemberLevelBean>* levels)
{
    if (!levels || levels->empty()) return std::nullopt;
    // The caller's vector stays sorted afterwards. Equal minimums keep their order: levels with
    // 100, none and 0 become none, 0, 100, and the one without a minimum is returned, as a copy.
    std::stable_sort(levels->begin(), levels->end(), [](const MemberLevelBean& a, const MemberLevelBean& b) {
        return a.minValue.value_or(0) < b.minValue.value_or(0);
    });
    return levels->front();
}

std::optional<MemberInfoAttrShowInfoBean> MemberCommonHandler::createItem(const MemberInfoAttrBean& attribute,
                                                                          const MemberInfoBean& member)
{
    const QString key = QString::fromStdString(attribute.key.value_or(""));
    if (attribute.type == MemberFieldType::memberField) {
        const std::string field = attribute.name.value_or("");
        // Only these fields give a row; any other member field, such as "phone", ends in none. The
        // pointers refer into `member` and are used only during this call.
        const std::pair<const char*, const std::optional<std::string>*> fields[] = {
            {"idcard", &member.idcard},     {"email", &member.email},
            {"address", &member.address},   {"educationBackground", &member.educationBackground},
            {"industry", &member.industry}, {"income", &member.income},
            {"habit", &member.habit},       {"nfcCardNo", &member.nfcCardNo}};
        for (const auto& [name, value] : fields) {
            if (field != name) continue;
            MemberInfoAttrShowInfoBean bean;
            bean.key = attribute.key;
            // An absent value stays absent here, whereas a custom attribute without a value gets
            // an empty text.
            bean.value = *value;
            return bean;
        }
        return std::nullopt;
    }
    if (attribute.type == MemberFieldType::customAttribute) {
        // A custom attribute still gets its row when the member has no custom values at all.
        if (!member.properties || member.properties->empty()) return createShowBean(key, QString());
        std::optional<std::string> value;
        for (const MemberCustomAttr& property : *member.properties) {
            if (property.name == attribute.key) {
                value = property.value;
                // The first entry of that name counts, as it does in MemberAtrrInfoHandler.
                break;
            }
        }
        if (MemberFieldInputs::entry(attribute.textType) == MemberFieldEntry::manyChoice)
            return createShowBean(key, convertMutliData(value));
        return createShowBean(key, QString::fromStdString(value.value_or("")));
    }
    return std::nullopt;
}
