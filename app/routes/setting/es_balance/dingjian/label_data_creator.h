#pragma once
// The two fixed label formats of a DingJian scale, 40 x 30 mm and 56 x 40 mm,
// as the frames that upload them: the element table, the label's fixed picture
// (its three captions) and the gzip-compressed description text, each frame
// with its header sum and CRC-16/XMODEM.

#include <QByteArray>
#include <QString>

#include <vector>

struct SendParam
{
    int port = 5002;
    QString hexData;  // two lower-case hex digits a byte
};

class LabelDataCreator
{
public:
    static std::vector<SendParam> create40X30();
    static std::vector<SendParam> create56X40();

    // One frame: header with its sum, the data and its CRC.
    static QByteArray frame(quint8 group, quint8 command, quint16 packet, const QByteArray& data);
    static quint16 crc16Xmodem(const QByteArray& data);
    static QByteArray gzip(const QByteArray& data);
};
