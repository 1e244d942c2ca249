#pragma once
// Tells a barcode scanner's code from typing by the keys' own timestamps. A
// wedge scanner is a keyboard that types a key every 1 to 10 ms and ends the
// code with Enter; a person types keys 80 ms or more apart. The timestamp is
// the window system's, stamped as the key was typed, so a till too busy to
// take the keys at once still tells the two apart.
//
// A run is a row of characters each typed within kKeyGapMs of the one before;
// an Enter as quick after a run of at least kShortestCode characters ends a
// scan. Any other key, a pause or a key of unknown time ends the run.
#include <QString>
#include <QtGlobal>

class ScanPace
{
public:
    // Slow scanners (some cordless ones) type a key every 20 to 30 ms.
    static constexpr quint64 kKeyGapMs = 50;
    // Four characters: the shortest goods codes (a PLU) have four or five.
    static constexpr int kShortestCode = 4;

    enum class Step {
        // A character that continues the run going on.
        typing,
        // A character that starts a run: what it goes into may have to be
        // taken back, should the run end a scan.
        runStarts,
        // The Enter that ends a scan: code() is its code.
        scanEnds,
        // An Enter that ends no scan (typed by hand).
        enter,
    };

    // A key press: Enter, or a character (`text`). `timestamp` is the window
    // system's, in ms; 0 is an unknown time (a key the program made), which
    // neither continues a run nor ends a scan. A key held down repeats
    // itself quickly too, but is no scanner's.
    Step feed(bool enter, const QString& text, quint64 timestamp, bool autoRepeat = false);
    // Any other key (Backspace, an arrow, a key with Ctrl): the run ends.
    void breakRun();

    // The characters of the run so far; after scanEnds, the scan's code.
    QString code() const { return m_code; }
    bool inRun() const { return !m_code.isEmpty(); }

    // Whether the keys of `text` typed at `timestamps` (one per character,
    // "\n" for Enter) end in a scan; for keys kept to be handed on later.
    static bool isScan(const QString& text, const QList<quint64>& timestamps);

private:
    bool quick(quint64 timestamp) const;

    QString m_code;
    quint64 m_last = 0;
};
