#pragma once
// The debug log: lines to standard output while its switch is on. The switch is
// off after init() and nothing in the program turns it on; a developer does.

#include <QDebug>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class MLog
{
public:
    // Texts this long or longer are written in pieces of this many characters.
    static constexpr qsizetype kSegmentLength = 800;
    // Of a longer text (a back end's message or answer may be of any length)
    // the log keeps this many characters, and how many more there were.
    static constexpr qsizetype kMostLogged = 20 * kSegmentLength;

    using Writer = std::function<void(const QString& line)>;

    static void init();
    static bool isEnabled();
    static void setEnabled(bool on);

    // Logs any printable value while the switch is on; an absent value gives
    // "null". With the switch off the value is not even turned into text.
    template <typename T>
    static void d(const T& value)
    {
        if (!isEnabled()) return;
        _log(toLogText(value));
    }
    static void d(const char* text)
    {
        if (!isEnabled()) return;
        _log(text ? QString::fromUtf8(text) : QStringLiteral("null"));
    }

    static void _log(const QString& text);
    static void segmentationLog(const QString& text);

    // Sends every line to `writer` instead of standard output (an empty writer
    // restores standard output). Returns the writer it replaces.
    static Writer setWriter(Writer writer);

    // Switches the log on and collects its lines for as long as it lives;
    // restores the switch and the writer afterwards. Meant for tests.
    class Capture
    {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const QStringList& lines() const { return m_lines; }
        void clear() { m_lines.clear(); }

    private:
        QStringList m_lines;
        Writer m_previousWriter;
        bool m_previousEnabled = false;
    };

    // The text form a value takes in the log.
    template <typename T>
    static QString toLogText(const T& value);

    // Writes one line as it stands, to the writer or standard output.
    static void writeLine(const QString& line);

private:
    static QString doubleText(double value);
};

template <typename T>
QString MLog::toLogText(const T& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, QString>) {
        return value;
    } else if constexpr (std::is_same_v<V, std::nullptr_t> || std::is_same_v<V, std::nullopt_t>) {
        return QStringLiteral("null");
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_floating_point_v<V>) {
        return doubleText(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<V>) {
        return QString::number(value);
    } else if constexpr (requires {
                             {
                                 enumText(value)
                                 } -> std::convertible_to<QString>;
                         }) {
        // Enumerations known by name log as "Type.value".
        return enumText(value);
    } else if constexpr (std::is_enum_v<V>) {
        return QString::number(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        const std::string_view view(value);
        return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
    } else if constexpr (std::is_convertible_v<const V&, const char*>) {
        const char* text = value;
        return text ? QString::fromUtf8(text) : QStringLiteral("null");
    } else if constexpr (std::is_same_v<V, QByteArray>) {
        return QString::fromUtf8(value);
    } else if constexpr (requires {
                             typename V::value_type;
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? toLogText(*value) : QStringLiteral("null");
    } else if constexpr (requires {
                             {
                                 value.dump()
                                 } -> std::convertible_to<std::string>;
                         }) {
        // JSON documents (nlohmann::json) and records that print themselves as JSON.
        return QString::fromStdString(value.dump());
    } else if constexpr (requires {
                             {
                                 value.toString()
                                 } -> std::convertible_to<QString>;
                         }) {
        return value.toString();
    } else {
        QString text;
        QDebug(&text).noquote().nospace() << value;
        return text;
    }
}
