#pragma once
// A record's text value as printed: absent prints as nothing.

#include <QString>

#include <optional>
#include <string>

namespace TemplateText {

inline QString value(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// Before the reason of returned dishes or a cancelled order, on the front and kitchen tickets.
inline QString reasonLabel()
{
    return QStringLiteral("原因：");
}

}  // namespace TemplateText
