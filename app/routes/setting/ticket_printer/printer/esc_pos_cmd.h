#pragma once
// The ESC/POS commands the receipt printers get. Reset, drawer pulse and cut go
// out as transfers of their own; font and alignment travel inside ticket text,
// and nothing else does.

#include "utils/printed_text.h"

#include <QByteArray>
#include <QLatin1StringView>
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

// The commands a ticket's text may hold: the font sizes, the alignments and the line end.
inline constexpr std::string_view kTicketTextCommands[] = {
    CMD_FONT_SIZE_NORMAL, CMD_FONT_SIZE_MEDIUM, CMD_FONT_SIZE_BIG, CMD_ALIGNMENT_LEFT, CMD_ALIGNMENT_CENTER, "\r\n"sv,
};

// A ticket's text with no control character outside those commands. The
// templates take every record text through TemplateText, which leaves none;
// this is the last guard before the printer, should a text come another way:
// such a character is left out and counted in `strays`.
inline QString withTicketCommandsOnly(const QString& ticket, qsizetype& strays)
{
    strays = 0;
    QString out;
    out.reserve(ticket.size());
    for (qsizetype at = 0; at < ticket.size();) {
        if (!PrintedText::isControl(ticket[at])) {
            out += ticket[at++];
            continue;
        }
        qsizetype length = 0;
        for (const std::string_view command : kTicketTextCommands) {
            const QLatin1StringView latin1(command.data(), static_cast<qsizetype>(command.size()));
            if (QStringView(ticket).sliced(at).startsWith(latin1)) {
                length = latin1.size();
                break;
            }
        }
        if (length == 0) {
            ++strays;
            ++at;
            continue;
        }
        out += QStringView(ticket).sliced(at, length);
        at += length;
    }
    return out;
}

}  // namespace EscPosCmd
