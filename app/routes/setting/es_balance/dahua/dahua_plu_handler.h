#pragma once
// The text records a DaHua scale reads: the goods record (PLU), the hot-key
// frames and the fixed label-format records, with the zone-position digits in
// which the scale takes Chinese names.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One goods item as the goods transfer takes it.
struct DaHuaGoodsInfo
{
    std::optional<QString> name;
    std::optional<QString> plu;    // the goods' barcode
    std::optional<QString> price;  // the sell price with two decimals
};

struct ChineseCodeResult
{
    QString code;        // four digits a converted character (zone, then position)
    QString characters;  // the converted characters, full width
};

class BCConvert
{
public:
    // Half-width to full-width: space to U+3000, U+0021-U+007E up by 0xFEE0.
    static QString bj2qj(const QString& text);
};

class DaHuaPluHandler
{
public:
    // Whether a PLU can stand in a record: digits only (or none). A letter or a
    // control character in it would end its field or the record.
    static bool pluFits(const QString& plu);
    // Short PLUs are padded to four characters; "000" for none.
    static QString formatPlu(const std::optional<QString>& plu);
    // The price in cents, six digits; an unreadable price counts as 0.
    static QString getFormatPrice(const std::optional<QString>& price);
    // The name as GB2312 zone-position digits, up to the first character that
    // is not a two-byte GBK character; a line break or another control
    // character in it counts as a space.
    static ChineseCodeResult getChineseCode(const QString& name);
    static QString getPLUMessage(const QString& formattedPlu, const std::optional<QString>& price, const QString& name);
    // The hot-key frames of a key list: 36 keys a frame, 37 to 359 keys in all.
    static QStringList getHotKeyMessage(const std::vector<std::optional<QString>>& keys);

    // The reason the goods cannot go into a record (a PLU that does not fit,
    // a price absent or outside 0.00 to 9999.99, which the six-digit field
    // holds), or none.
    static std::optional<QString> refusal(const DaHuaGoodsInfo& goods);
};

enum class LabelSize { LabelTypeA, LabelTypeB };

class DaHuaConfiguration
{
public:
    static constexpr int kLabelRecordCount = 35;
    // The records of a label upload, in sending order; every upload fills it anew.
    static QStringList LABEL_TEXT_LIST;

    static QString labelFormatRecord(LabelSize size);
    static const QString kLayoutRecord;
    static const QString kClosingRecord;
    // The 32 caption records, "!0Z01A..." to "!0Z32A...", each ending in a line feed.
    static QStringList captionRecords();
};
