/*
 * Builds the text records a DaHua scale is loaded with: goods, hot keys and the label's layout and
 * captions. The fields are joined without separators, so each helper has to deliver its expected
 * width, or what follows shifts. `refusal` belongs before `getPLUMessage`, which itself reports
 * nothing and would send a bad price as the fallback amount. The code passed to `getPLUMessage`
 * must already have gone through `formatPlu`.
 */
#include "routes/setting/es_balance/dahua/dahua_plu_handler.h"

#include "framework/translations.h"
#include "routes/setting/es_balance/es_balance_settings.h"
#include "models/amount.h"
#include "utils/gbk_codec.h"
#include "utils/printed_text.h"

#include <algorithm>

// Widens ASCII to its full-width forms, so that letters and digits take two bytes in GBK as
// Chinese characters do; `getChineseCode` depends on this. The space becomes U+3000 and the rest
// moves by 0xFEE0: 'A' (0x41) becomes U+FF21. Other characters pass unchanged, and going by code
// points keeps surrogate pairs whole.
QString BCConvert::bj2qj(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        char32_t converted = c;
        if (c == 0x20)
            converted = 0x3000;
        else if (c >= 0x21 && c <= 0x7E)
            converted = c + 0xFEE0;
        out.append(QString::fromUcs4(&converted, 1));
    }
    return out;
}

// Accepts ASCII digits only, not the digits of other scripts. An empty code passes, and
// `formatPlu` handles it.
bool DaHuaPluHandler::pluFits(const QString& plu)
{
    for (const QChar c : plu)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Pads to four digits, "7" becoming "0007", and leaves longer codes uncut. An absent or empty code
// gives three zeros, which is also how `getHotKeyMessage` writes a free key.
QString DaHuaPluHandler::formatPlu(const std::optional<QString>& plu)
{
    if (!plu || plu->isEmpty()) return QStringLiteral("000");
    if (plu->size() < 4) return QString(4 - plu->size(), QLatin1Char('0')) + *plu;
    return *plu;
}

// Gives the price in hundredths, at least six digits: "12.5" becomes "12.50", then "1250", then
// "001250". A price above 9999.99 would need a seventh digit and lengthen the record, which is why
// `refusal` stops it.
QString DaHuaPluHandler::getFormatPrice(const std::optional<QString>& price)
{
    const Amount value = (price ? Amount::parse(price->trimmed()) : std::nullopt).value_or(Amount());
    QString digits = value.toFixed(2).remove(QLatin1Char('.'));
    if (digits.size() < 6) digits.prepend(QString(6 - digits.size(), QLatin1Char('0')));
    return digits;
}

// Stops at the first character that GBK can't give in two bytes. `characters` holds the part that
// was encoded, so a caller can compare it with the name to notice a cut.
ChineseCodeResult DaHuaPluHandler::getChineseCode(const QString& name)
{
    ChineseCodeResult result;
    for (const char32_t c : BCConvert::bj2qj(PrintedText::oneLine(name)).toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const GbkText encoded = GbkCodec::encode(character);
        if (!encoded.missing.isEmpty() || encoded.bytes.size() != 2) break;
        // Each byte is written as its distance from 0xA0: a full-width 'A' is A3 C1 in GBK, giving
        // 3 and 33, hence "0333". The added 256 keeps bytes below 0xA0 from going negative.
        for (int i = 0; i < 2; ++i) {
            const int part = (static_cast<quint8>(encoded.bytes[i]) - 0xA0 + 256) % 256;
            result.code += QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
        }
        result.characters += character;
    }
    return result;
}

QString DaHuaPluHandler::getPLUMessage(const QString& formattedPlu, const std::optional<QString>& price,
                                       const QString& name)
{
    QString record = QStringLiteral("!0V") + formattedPlu + QStringLiteral("A000") + formattedPlu;
    record += getFormatPrice(price);
    record += QStringLiteral("000000001022");
    // These runs make 48 zeros in a row; another count would move the name that follows.
    record += QString(15, QLatin1Char('0')) + QStringLiteral("00") + QString(31, QLatin1Char('0'));
    record += QStringLiteral("B") + getChineseCode(name).code + QStringLiteral("CDE\n");
    return record;
}

// Splits the keys into numbered frames of 36. A list of 50 keys gives frame 0 with 36 keys and
// frame 1 with 14.
QStringList DaHuaPluHandler::getHotKeyMessage(const std::vector<std::optional<QString>>& keys)
{
    constexpr int kKeysPerFrame = 36;
    // At least 37 keys means that frames 0 and 1 are both sent even for an empty list. At most 359
    // keeps the last index at 358, so the frame number ends at 9 and stays one digit; later keys
    // are not sent.
    const int count = std::clamp(static_cast<int>(keys.size()), 37, 359);
    QStringList frames;
    QString frame = QStringLiteral("!0L00A");
    int frameNumber = 0;
    for (int i = 0; i < count; ++i) {
        if (i / kKeysPerFrame != frameNumber) {
            frames << frame + QStringLiteral("B\n");
            frameNumber = i / kKeysPerFrame;
            frame = QStringLiteral("!0L0%1A").arg(frameNumber);
        }
        // Keys past the end of a short list stay free.
        frame += formatPlu(i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(i)] : std::nullopt);
    }
    // The loop closes a frame only when the next one begins, so the last one is closed here.
    if (!frame.endsWith(QLatin1Char('A')))
        frames << (frame.endsWith(QLatin1Char('\n')) ? frame : frame + QStringLiteral("B\n"));
    return frames;
}

// Gives the first reason found, translated, or nothing when the goods can be sent. A price of zero
// is accepted.
std::optional<QString> DaHuaPluHandler::refusal(const DaHuaGoodsInfo& goods)
{
    const QString name = goods.name.value_or(QString());
    // Reading `goods.plu` directly is sound here: an absent code is checked as an empty text,
    // which passes, so a failure implies a value.
    if (!pluFits(goods.plu.value_or(QString()))) return trArgs(QStringLiteral("str_djtmbssz"), {name, *goods.plu});
    const std::optional<Amount> price = goods.price ? Amount::parse(goods.price->trimmed()) : std::nullopt;
    if (!price) return trArgs(QStringLiteral("str_dzcspwjg"), {name});
    if (price->sign() < 0 || *price > Amount::fromText(QStringLiteral("9999.99")))
        return trArgs(QStringLiteral("str_dzcspjgcc"), {name, price->toMoneyText()});
    return std::nullopt;
}

// Filled by each label upload (the captions follow the settings).
QStringList DaHuaConfiguration::LABEL_TEXT_LIST(DaHuaConfiguration::kLabelRecordCount);

// The adjacent literals join into a single record, with the newline only at its very end.
const QString DaHuaConfiguration::kLayoutRecord =
    QStringLiteral("!0R00A000000030213031313033013000000000000000000000000000000000000000000000000000000000000000000031"
                   "91300000000000000"
                   "0000030813000000032213000000000000000000000000000000000000000000000000000000000000\n");

const QString DaHuaConfiguration::kClosingRecord =
    QStringLiteral("!0O010503010502000100000100010001000000000000000001\n");

// The two formats hold the same groups and differ in where 310318 and 311518 stand among the
// zeros. Any size other than `LabelTypeA` gets the second.
QString DaHuaConfiguration::labelFormatRecord(LabelSize size)
{
    if (size == LabelSize::LabelTypeA)
        return QStringLiteral(
            "!0T00A4030030206000000000000000000310318000000000000000000000000000000000000311518312718312505313009000000"
            "0000000000000000000000000000000000000000000307290700000007\n");
    return QStringLiteral(
        "!0T00A4030030206000000000000000000000000000000000000000000000000310318311518000000312718312505313009000000"
        "0000000000000000000000000000000000000000000307290700000007\n");
}

// Returns 32 records numbered in order, built anew from the current settings on each call, so a
// changed address or telephone is in the next set.
QStringList DaHuaConfiguration::captionRecords()
{
    const EsBalanceSettings& settings = EsBalanceSettings::current();
    // Captions 17 to 32 carry three-digit ASCII codes.
    const auto asciiCodes = [](const QString& text) {
        QString digits;
        // Keeps the low byte of each character as three digits: "10" becomes "049048".
        for (const QChar c : text) digits += QStringLiteral("%1").arg(c.unicode() & 0xFF, 3, 10, QLatin1Char('0'));
        return digits;
    };
    QStringList records = {
        QStringLiteral("!0Z01A414726032083271021715551195119070000B"),
        QStringLiteral("!0Z02A302754560000B"),
        QStringLiteral("!0Z03A210528590000B"),
        QStringLiteral("!0Z04A556028590000B"),
        QStringLiteral("!0Z05A20821951405338580000B"),
        QStringLiteral("!0Z06A1703544238580000B"),
        QStringLiteral("!0Z07A380454560000B"),
        QStringLiteral("!0Z08A351154560000B"),
        QStringLiteral("!0Z09A1703207044852894032619034634233219170000B"),
        QStringLiteral("!0Z10A421951352329230803262820421921400000B"),
        QStringLiteral("!0Z11A169255162570248103260318035603180314032131430000B"),
        QStringLiteral("!0Z12A2171271603260000B"),
        QStringLiteral("!0Z13A") + DaHuaPluHandler::getChineseCode(settings.daHuaAddressCaption).code +
            QStringLiteral("0000B"),
        QStringLiteral("!0Z14A405338580000B"),
        QStringLiteral("!0Z15A52100000B"),
        QStringLiteral("!0Z16A52100000B"),
        QStringLiteral("!0Z17A045000B"),
        QStringLiteral("!0Z18A045000B"),
        QStringLiteral("!0Z19A040000B"),
        QStringLiteral("!0Z20A107103000B"),
        QStringLiteral("!0Z21A040000B"),
        QStringLiteral("!0Z22A047107103000B"),
        QStringLiteral("!0Z23A041000B"),
        QStringLiteral("!0Z24A040107103041000B"),
        QStringLiteral("!0Z25A040107103041000B"),
    };
    for (int n = 26; n <= 30; ++n) records << QStringLiteral("!0Z%1A045000B").arg(n);
    records << QStringLiteral("!0Z31A") + asciiCodes(settings.daHuaTelephone1) + QStringLiteral("000B");
    records << QStringLiteral("!0Z32A") + asciiCodes(settings.daHuaTelephone2) + QStringLiteral("000B");
    // The newline is added here for all records alike, so an entry added above must not bring its
    // own.
    for (QString& record : records) record += QLatin1Char('\n');
    return records;
}
