#pragma once
// The ESC/POS commands the receipt printers get. Reset, drawer pulse and cut go
// out as transfers of their own; font and alignment travel inside ticket text.

#include <QByteArray>
#include <QString>

#include <string_view>

namespace EscPosCmd {

using namespace std::string_view_literals;

inline constexpr std::string_view CMD_CLEAN_BUFFER = "\x1B\x40"sv;          // ESC @, initialise
inline constexpr std::string_view CMD_OPEN_BOX = "\x1B\x70\x00\x50\x50"sv;  // ESC p, pin 0, 0x50 on, 0x50 off
inline constexpr std::string_view CMD_CUT_PAPER = "\x1B\x6D"sv;             // ESC m, cut
inline constexpr std::string_view CMD_FONT_SIZE_NORMAL = "\x1D\x21\x00"sv;  // GS !, normal size
inline constexpr std::string_view CMD_FONT_SIZE_MEDIUM = "\x1D\x21\x01"sv;  // GS !, double height
inline constexpr std::string_view CMD_FONT_SIZE_BIG = "\x1D\x21\x11"sv;     // GS !, double width and height
inline constexpr std::string_view CMD_ALIGNMENT_LEFT = "\x1B\x61\x00"sv;    // ESC a, left
inline constexpr std::string_view CMD_ALIGNMENT_CENTER = "\x1B\x61\x01"sv;  // ESC a, centred
// Four line feeds after each copy, so that the cut leaves the last line on the ticket.
inline constexpr std::string_view CMD_FEED_BEFORE_CUT = "\x0A\x0A\x0A\x0A"sv;

inline QByteArray bytes(std::string_view command)
{
    return QByteArray(command.data(), static_cast<qsizetype>(command.size()));
}

// A command as text, to sit between the lines of a ticket.
inline QString text(std::string_view command)
{
    return QString::fromLatin1(command.data(), static_cast<qsizetype>(command.size()));
}

}  // namespace EscPosCmd
