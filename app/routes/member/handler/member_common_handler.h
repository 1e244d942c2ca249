#pragma once
// Member texts shared by the member screens and the settlement's member area:
// the status name, the gender code, the rows of the shop's member form, the
// choices of a form row and the default member level.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/member_model.h"

class MemberCommonHandler
{
public:
    // "正常", "挂失", "停用", "作废" by status 1 to 4; the empty text for any other.
    static QString formatMemberStatusStr(std::optional<int64_t> status);
    // 0 not set, 1 male, 2 female. A `gender` of "0" lets the `sex` word decide
    // (compared with the words of the current language); none decides nothing.
    static int getMemberGender(const MemberInfoBean* member);
    static MemberInfoAttrShowInfoBean createShowBean(const QString& key, const QString& value,
                                                     const std::optional<QString>& extraKey = std::nullopt,
                                                     const std::optional<QString>& extraValue = std::nullopt);
    // The shown row of one form attribute for the member; none when the
    // attribute is not one the rows show.
    static std::optional<MemberInfoAttrShowInfoBean> createItem(const MemberInfoAttrBean& attribute,
                                                                const MemberInfoBean& member);
    // The texts of a JSON list joined with "，"; the empty text for none.
    static QString convertMutliData(const std::optional<std::string>& text);
    // The choices of a form row: a member field's row lists texts, a custom
    // row lists objects whose non-empty "value" is the choice.
    static QStringList convertJosn2List(const MemberInfoAttrBean& attribute);
    // Sorts the levels by `minValue` (none counts as 0) and gives the first;
    // none for no levels.
    static std::optional<MemberLevelBean> findDefault(std::vector<MemberLevelBean>* levels);
};
