#include "routes/member/handler/member_common_handler.h"

#include "framework/translations.h"

#include <nlohmann/json.hpp>

QString MemberCommonHandler::formatMemberStatusStr(std::optional<int64_t> status)
{
    switch (status.value_or(0)) {
    case 1: return trKey(QStringLiteral("str_zhenchang"));
    case 2: return trKey(QStringLiteral("str_guashi"));
    case 3: return trKey(QStringLiteral("str_tingyong"));
    case 4: return trKey(QStringLiteral("str_zuofei"));
    default: return QString();
    }
}

MemberInfoAttrShowInfoBean MemberCommonHandler::createShowBean(const QString& key, const QString& value)
{
    MemberInfoAttrShowInfoBean bean;
    bean.key = key.toStdString();
    bean.value = value.toStdString();
    return bean;
}

QString MemberCommonHandler::convertMutliData(const std::optional<std::string>& text)
{
    if (!text || text->empty()) return QString();
    const nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array()) return QString();
    QStringList parts;
    for (const auto& item : list)
        parts << (item.is_string() ? QString::fromStdString(item.get<std::string>()) : QString::fromStdString(item.dump()));
    return parts.join(QStringLiteral("，"));
}

std::optional<MemberInfoAttrShowInfoBean> MemberCommonHandler::createItem(const MemberInfoAttrBean& attribute,
                                                                          const MemberInfoBean& member)
{
    const QString key = QString::fromStdString(attribute.key.value_or(""));
    if (attribute.type == 1) {
        const std::string field = attribute.name.value_or("");
        const std::pair<const char*, const std::optional<std::string>*> fields[] = {
            {"idcard", &member.idcard}, {"email", &member.email}, {"address", &member.address},
            {"educationBackground", &member.educationBackground}, {"industry", &member.industry},
            {"income", &member.income}, {"habit", &member.habit}, {"nfcCardNo", &member.nfcCardNo}};
        for (const auto& [name, value] : fields) {
            if (field != name) continue;
            MemberInfoAttrShowInfoBean bean;
            bean.key = attribute.key;
            bean.value = *value;
            return bean;
        }
        return std::nullopt;
    }
    if (attribute.type == 2) {
        if (!member.properties || member.properties->empty()) return createShowBean(key, QString());
        std::optional<std::string> value;
        for (const MemberCustomAttr& property : *member.properties) {
            if (property.name == attribute.key) {
                value = property.value;
                break;
            }
        }
        if (attribute.textType == 4) return createShowBean(key, convertMutliData(value));
        return createShowBean(key, QString::fromStdString(value.value_or("")));
    }
    return std::nullopt;
}
