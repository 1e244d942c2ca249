#pragma once
// Member texts shared by the member screens and the settlement's member area:
// the status name and the rows of the shop's member form.

#include <QString>

#include <cstdint>
#include <optional>

#include "models/member_model.h"

class MemberCommonHandler
{
public:
    // "正常", "挂失", "停用", "作废" by status 1 to 4; the empty text for any other.
    static QString formatMemberStatusStr(std::optional<int64_t> status);
    static MemberInfoAttrShowInfoBean createShowBean(const QString& key, const QString& value);
    // The shown row of one form attribute for the member; none when the
    // attribute is not one the rows show.
    static std::optional<MemberInfoAttrShowInfoBean> createItem(const MemberInfoAttrBean& attribute,
                                                                const MemberInfoBean& member);
    // The texts of a JSON list joined with "，"; the empty text for none.
    static QString convertMutliData(const std::optional<std::string>& text);
};
