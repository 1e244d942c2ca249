#pragma once
// The shop's member form on the till: the rows the till adds itself, one
// line of the form per row, and reading and writing a row's value in the
// member record (a member field, or a custom value in `properties`).

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "models/member_model.h"

class QWidget;

// The editor of a row: 3 gives oneSelect, 4 moreSelect, any other textType text.
enum class DataType { text, oneSelect, moreSelect };

struct MemberAttrLineOptions
{
    std::function<void()> onTap;
    bool readOnly = false;
    QWidget* rightWidget = nullptr;
};

class MemberAtrrInfoHandler
{
public:
    static DataType dataTypeOf(const MemberInfoAttrBean& row);
    static MemberInfoAttrBean createAttrBean(const QString& label, const QString& name, int64_t submitType,
                                             int64_t textType);
    // One line: the label column (with "*" when required) and the editor. A
    // text editor writes every change into `member` at once.
    static QWidget* createLeftAndRightLabelWidget(
        const MemberInfoAttrBean& row, QWidget* context, DataType type, const QString& hint, const QString& label,
        MemberInfoBean* member, bool required, const std::optional<QString>& value,
        MemberAttrLineOptions options = {});  // widget/member_atrr_info_handler_widget.cpp
    static void onFieldValueChanged(MemberInfoBean* member, const std::optional<QString>& text,
                                    std::optional<int64_t> number, const MemberInfoAttrBean& row);
    static std::optional<QString> getValueFromBean(const MemberInfoBean* member, const MemberInfoAttrBean& row);
};
