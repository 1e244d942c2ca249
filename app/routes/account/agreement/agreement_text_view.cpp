/*
 * Shows a prepared HTML document in a text browser that neither navigates nor fetches. showHtml
 * sets font and style, then the content, then the margins; a tapped link comes to onAnchorClicked,
 * which passes it to externalUrlOpener only if isOpenableLink agrees.
 */
#include "routes/account/agreement/agreement_text_view.h"

#include "utils/log_util.h"

#include <QDesktopServices>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

std::function<void(const QUrl&)> AgreementTextView::externalUrlOpener = [](const QUrl& url) {
    QDesktopServices::openUrl(url);
};

AgreementTextView::AgreementTextView(QWidget* parent) : QTextBrowser(parent)
{
    // With this off the browser does not follow a tapped link itself but still emits
    // anchorClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    connect(this, &QTextBrowser::anchorClicked, this, &AgreementTextView::onAnchorClicked);
}

void AgreementTextView::showHtml(const QString& html, int fontPx, QMargins padding)
{
    QTextDocument* doc = document();
    QFont font = doc->defaultFont();
    font.setPixelSize(std::max(1, fontPx));
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    // Must be set before setHtml, because a default style sheet does not affect content already in
    // the document.
    doc->setDefaultStyleSheet(QStringLiteral("body { color: #000000; } p, div, li, h1, h2, h3, h4, h5, h6, td, "
                                             "blockquote, pre { line-height: 150%; }"));
    setHtml(html);
    // The padding belongs to the document, so it scrolls with the text.
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    format.setLeftMargin(padding.left());
    format.setRightMargin(padding.right());
    format.setTopMargin(padding.top());
    format.setBottomMargin(padding.bottom());
    // Done after setHtml, which replaces the content and with it the format of the root frame.
    doc->rootFrame()->setFrameFormat(format);
}

QVariant AgreementTextView::loadResource(int type, const QUrl& name)
{
    // An inline picture travels inside the document; nothing else is fetched.
    if (name.scheme() == QStringLiteral("data")) return QTextBrowser::loadResource(type, name);
    return {};
}

bool AgreementTextView::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required too, so "https:" alone is refused just as "mailto:" and "file:" links
    // are.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void AgreementTextView::onAnchorClicked(const QUrl& url)
{
    if (!isOpenableLink(url)) {
        MLog::d(QStringLiteral("用户协议 忽略链接 ") + url.scheme());
        return;
    }
    // Calling an empty std::function would throw, so without an opener the tap does nothing.
    if (externalUrlOpener) externalUrlOpener(url);
}
