#include "utils/gbk_codec.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One converter per thread, opened on first use and kept.
class Converter
{
public:
    Converter() : m_cd(iconv_open("GBK", "UTF-8"))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert UTF-8 to GBK");
    }
    ~Converter() { iconv_close(m_cd); }
    iconv_t get()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// The UTF-8 bytes that one call of iconv is given: few after a character GBK
// lacks, twice as many after each call that converted its piece whole.
constexpr size_t kFirstEncodePiece = 16;
constexpr size_t kLongestEncodePiece = 4096;

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The text's GBK bytes; each character GBK lacks is written "?" and, when
// `missing` is given, named there once.
QByteArray encodeText(const QString& text, QStringList* missing)
{
    static thread_local Converter converter;
    QString prepared = text;
    prepared.replace(QChar(0x00A5), QChar(0xFFE5));
    QByteArray utf8 = prepared.toUtf8();

    // The characters already named: a text of many different ones would
    // otherwise be searched for each of them again.
    QSet<QString> named;
    QByteArray bytes;
    // GBK never needs more bytes than UTF-8 for the same text.
    bytes.resize(utf8.size());
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* out = bytes.data();
    size_t outLeft = static_cast<size_t>(bytes.size());
    iconv_t cd = converter.get();
    // A piece at a time, ended at a character's start: iconv reads what it is
    // given before it stops at a character GBK lacks, so a text of many such
    // characters given whole would cost its length for each of them.
    size_t pieceSize = kFirstEncodePiece;
    while (inLeft > 0) {
        size_t piece = std::min(inLeft, pieceSize);
        while (piece < inLeft && piece > 0 && (static_cast<unsigned char>(in[piece]) & 0xC0) == 0x80) --piece;
        if (piece == 0) piece = std::min<size_t>(inLeft, 4);
        size_t pieceLeft = piece;
        const size_t converted = iconv(cd, &in, &pieceLeft, &out, &outLeft);
        inLeft -= piece - pieceLeft;
        if (converted != static_cast<size_t>(-1)) {
            pieceSize = std::min(pieceSize * 2, kLongestEncodePiece);
            continue;
        }
        if (errno == E2BIG) {
            const qsizetype used = out - bytes.data();
            bytes.resize(bytes.size() * 2 + 16);
            out = bytes.data() + used;
            outLeft = static_cast<size_t>(bytes.size() - used);
            continue;
        }
        // EILSEQ or a cut sequence at the end: this character has no GBK form.
        pieceSize = kFirstEncodePiece;
        const int len = std::min<int>(sequenceLength(static_cast<unsigned char>(*in)), static_cast<int>(inLeft));
        if (missing) {
            QString character = QString::fromUtf8(in, len);
            if (!named.contains(character)) {
                named.insert(character);
                missing->append(std::move(character));
            }
        }
        in += len;
        inLeft -= static_cast<size_t>(len);
        if (outLeft == 0) {
            const qsizetype used = out - bytes.data();
            bytes.resize(bytes.size() + 16);
            out = bytes.data() + used;
            outLeft = static_cast<size_t>(bytes.size() - used);
        }
        *out++ = '?';
        --outLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    bytes.resize(out - bytes.data());
    return bytes;
}

}  // namespace

GbkText GbkCodec::encode(const QString& text)
{
    GbkText result;
    result.bytes = encodeText(text, &result.missing);
    return result;
}

qsizetype GbkCodec::byteLength(const QString& text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    return ascii ? text.size() : encodeText(text, nullptr).size();
}
