#include "utils/gbk_codec.h"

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

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

GbkText GbkCodec::encode(const QString& text)
{
    static thread_local Converter converter;
    QString prepared = text;
    prepared.replace(QChar(0x00A5), QChar(0xFFE5));
    QByteArray utf8 = prepared.toUtf8();

    GbkText result;
    // GBK never needs more bytes than UTF-8 for the same text.
    result.bytes.resize(utf8.size());
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* out = result.bytes.data();
    size_t outLeft = static_cast<size_t>(result.bytes.size());
    iconv_t cd = converter.get();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            const qsizetype used = out - result.bytes.data();
            result.bytes.resize(result.bytes.size() * 2 + 16);
            out = result.bytes.data() + used;
            outLeft = static_cast<size_t>(result.bytes.size() - used);
            continue;
        }
        // EILSEQ or a cut sequence at the end: this character has no GBK form.
        const int len = std::min<int>(sequenceLength(static_cast<unsigned char>(*in)), static_cast<int>(inLeft));
        const QString missing = QString::fromUtf8(in, len);
        if (!result.missing.contains(missing)) result.missing.append(missing);
        in += len;
        inLeft -= static_cast<size_t>(len);
        if (outLeft == 0) {
            const qsizetype used = out - result.bytes.data();
            result.bytes.resize(result.bytes.size() + 16);
            out = result.bytes.data() + used;
            outLeft = static_cast<size_t>(result.bytes.size() - used);
        }
        *out++ = '?';
        --outLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    result.bytes.resize(out - result.bytes.data());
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
    return ascii ? text.size() : encode(text).bytes.size();
}
