#pragma once
// The text view of the terms document: it shows the HTML and nothing more.
// It loads no resource (no remote image, style sheet or local file), follows
// no link itself, and hands a tapped http or https link to the system browser.
#include <QTextBrowser>
#include <QUrl>

#include <functional>

class AgreementTextView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit AgreementTextView(QWidget* parent = nullptr);

    // Lays out the HTML with the base style: black text of the given pixel
    // size, line height 1.5, and the given padding around the document.
    void showHtml(const QString& html, int fontPx, QMargins padding);

    QVariant loadResource(int type, const QUrl& name) override;

    // Whether a tapped link may leave for the system browser.
    static bool isOpenableLink(const QUrl& url);
    // Opens an address in the system browser; a test replaces it.
    static std::function<void(const QUrl&)> externalUrlOpener;

private:
    void onAnchorClicked(const QUrl& url);
};
