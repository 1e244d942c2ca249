#pragma once
// The fixed numbers of the scale conversations: ports, waits and time-outs,
// and the texts of the DaHua captions that are ours to choose. One process-wide
// instance; the program keeps the defaults, tests make the waits short and
// point the ports at fake scales on loopback.

#include <QString>

struct EsBalanceSettings
{
    // DaHua: TCP to the scale.
    quint16 daHuaPort = 4001;
    int daHuaConnectTimeoutMs = 5000;
    int daHuaAfterConnectMs = 200;
    int daHuaAroundSendMs = 100;  // before and after each write
    // A scale that stops acknowledging ends the transfer after this long.
    int daHuaAcknowledgementTimeoutMs = 10000;
    int daHuaBeforeFirstRecordMs = 2000;  // goods, hot keys and labels alike
    int daHuaGoodsAfterLastMs = 2000;
    int daHuaEmptyListMs = 1000;
    int daHuaHotKeyBetweenFramesMs = 1000;
    int daHuaHotKeyAfterLastMs = 1000;
    int daHuaLabelBetweenRecordsMs = 50;

    // DingJian: UDP from a fixed local port.
    quint16 dingJianLocalPort = 6270;
    quint16 dingJianGreetingPort = 6275;
    quint16 dingJianLabelPort = 5002;
    int dingJianBeforeGreetingMs = 1000;
    int dingJianReplyTimeoutMs = 5000;  // every reply, not only the first
    int dingJianStepTwoMs = 1000;
    int dingJianConnectedMs = 1000;
    int dingJianBeforeFrameMs = 100;
    int dingJianLabelFirstFrameMs = 200;
    int dingJianLabelNextFrameMs = 50;

    // DaHua caption 13 ("地址：" and an address), 31 and 32 (telephone numbers).
    QString daHuaAddressCaption = QStringLiteral("地址：上海市");
    QString daHuaTelephone1 = QStringLiteral("021-12345678");
    QString daHuaTelephone2 = QStringLiteral("400-12345678");

    static const EsBalanceSettings& current();
    static void set(const EsBalanceSettings& settings);
    static void reset();
};
