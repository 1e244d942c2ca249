/*
 * Checks whether a goods item can go into the scale's fixed-size frame and packs it. The expected
 * order is refusal, then getPluBean, then packDataPlu: the later steps report no errors, and a
 * number too long for its field would be packed as zeros. Offsets in the frame are absolute, so
 * each field must keep its exact width.
 */
#include "routes/setting/es_balance/dingjian/data_convert_handler.h"

#include "framework/translations.h"
#include "utils/gbk_codec.h"
#include "utils/log_util.h"
#include "utils/printed_text.h"
#include "utils/safe_util.h"

namespace {

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. Empty
// text fails, so an absent barcode or price is refused.
bool isDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// More digits than the four BCD bytes hold (leading zeros do not count).
bool beyondEightDigits(const QString& digits)
{
    // The scan stops before the last character, so "0000" still counts as one digit. "0012345678"
    // has eight left and fits.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0')) ++first;
    return digits.size() - first > 8;
}

}  // namespace

QString DingJianGoodsInfo::formatBarcode() const
{
    if (!barcode || barcode->isEmpty()) return QStringLiteral("0000");
    if (barcode->size() < 4) return QString(4 - barcode->size(), QLatin1Char('0')) + *barcode;
    return *barcode;
}

DingjianPlubean DataConvertHandler::getPluBean(const DingJianGoodsInfo& goods)
{
    DingjianPlubean plu;
    plu.pluNo = SafeUtil::stringToInt(goods.formatBarcode());
    plu.name = goods.name;
    plu.price = SafeUtil::stringToInt(goods.price.value_or(QString()));
    return plu;
}

QByteArray DataConvertHandler::transToBcd(qint64 value, int byteCount)
{
    QByteArray bytes(byteCount, '\0');
    const QString digits = QString::number(value);
    if (value < 0 || digits.size() > byteCount * 2) return bytes;
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits[digits.size() - 1 - i].digitValue();
        // Digits are taken from the right, the even ones into the low half of a byte: 1234 in four
        // bytes gives 00 00 12 34.
        const int at = byteCount - 1 - i / 2;
        bytes[at] = static_cast<char>(static_cast<quint8>(bytes[at]) | (i % 2 == 0 ? digit : digit << 4));
    }
    return bytes;
}

QByteArray DataConvertHandler::nameBytes(const QString& name)
{
    QByteArray bytes;
    for (const char32_t c : PrintedText::oneLine(name).toUcs4()) {
        const QByteArray character = GbkCodec::encode(QString::fromUcs4(&c, 1)).bytes;
        // Stops at the first character that does not fit, so the result is a prefix of the name.
        // After 20 two-byte characters, one more would need 42 bytes, while an ASCII letter still
        // fits.
        if (bytes.size() + character.size() > kNameBytes) break;
        bytes += character;
    }
    return bytes;
}

QByteArray DataConvertHandler::packDataPlu(const DingjianPlubean& plu)
{
    QByteArray frame(kFrameSize, '\0');
    frame[0] = static_cast<char>(0xCF);
    // Each replacement is as long as what it replaces, which keeps the frame at 128 bytes and the
    // later offsets valid.
    frame.replace(1, 4, transToBcd(plu.pluNo, 4));
    if (plu.name) {
        const QByteArray name = nameBytes(*plu.name);
        frame.replace(5, name.size(), name);
    } else {
        MLog::d("getBytes(gb18030) exception!!!!!!!!!!!!!");
    }
    frame.replace(46, 4, transToBcd(plu.price, 4));
    frame[50] = static_cast<char>(plu.unitOne);
    frame[51] = static_cast<char>(plu.unitTwo);
    frame[52] = static_cast<char>(plu.unitThree);
    frame[53] = 0x22;
    frame[54] = static_cast<char>(plu.unitFour);
    frame[55] = static_cast<char>(plu.unitFive);
    frame.replace(56, 3, transToBcd(plu.unitSix, 3));
    frame.replace(63, 4, transToBcd(plu.pluNo, 4));
    frame[127] = 0x3B;
    return frame;
}

std::optional<QString> DataConvertHandler::refusal(const DingJianGoodsInfo& goods)
{
    const QString name = goods.name.value_or(QString());
    const QString barcode = goods.barcode.value_or(QString());
    if (!isDigits(barcode)) return trArgs(QStringLiteral("str_djtmbssz"), {name, barcode});
    if (beyondEightDigits(barcode)) return trArgs(QStringLiteral("str_djpluccbw"), {name, barcode});
    const QString price = goods.price.value_or(QString());
    if (!isDigits(price) || beyondEightDigits(price)) return trArgs(QStringLiteral("str_djjgcc"), {name});
    return std::nullopt;
}
