#pragma once
// The 128-byte PLU frame of a DingJian scale: the PLU number and the price as
// packed decimal (BCD), the name in GBK.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One goods item as the upload takes it.
struct DingJianGoodsInfo
{
    std::optional<QString> name;
    std::optional<QString> barcode;
    std::optional<QString> price;  // sell price in cents, decimal digits

    // 1 to 3 characters are padded with "0" to 4; none gives "0000".
    QString formatBarcode() const;
};

struct DingjianPlubean
{
    qint64 pluNo = 0;
    std::optional<QString> name;
    qint64 price = 0;  // cents
    int unitOne = 4;
    int unitTwo = 7;
    int unitThree = 1;
    int unitFour = 0;
    int unitFive = 0;
    int unitSix = 0;
};

class DataConvertHandler
{
public:
    static constexpr int kFrameSize = 128;
    // The name's room: frame bytes 5 to 45.
    static constexpr int kNameBytes = 41;

    static DingjianPlubean getPluBean(const DingJianGoodsInfo& goods);
    // `byteCount` bytes, the digits right-aligned two a byte; all zero when
    // the value has more digits than fit.
    static QByteArray transToBcd(qint64 value, int byteCount);
    static QByteArray packDataPlu(const DingjianPlubean& plu);
    // The name's GBK bytes, cut on a character boundary to what the frame holds;
    // a line break or another control character in it is a space (a zero
    // would end the name, any other would reach the scale as a byte of no text).
    // A two-byte character that would start in the name's last byte (frame
    // byte 45) is left out whole: the scale prints its first byte alone as a
    // stray glyph, while a zero there ends the name cleanly. Bytes of a long
    // name never spill into the frame's later fields either.
    static QByteArray nameBytes(const QString& name);

    // Why the goods cannot go into a frame (a barcode that is not a number, a
    // PLU or price of more than eight digits, a price that is not a whole
    // number of cents), or none.
    static std::optional<QString> refusal(const DingJianGoodsInfo& goods);
};
