// The agreement page against the scripted back end: the document as the view
// shows it (style hook, title heading, hidden terms title), the empty area of
// a failed fetch, a page closed before the text comes, and what the view
// refuses (remote loads, links other than http and https).

#include "routes/account/login_fixture.h"

#include <QDir>
#include <QTextBlock>
#include <QTextDocument>

#include "routes/account/agreement/agreement_text_view.h"
#include "routes/account/agreement/user_agreement_page.h"

namespace {

// Opens the agreement page over a plain label and lets the scripted server decide what the fetch
// of the document brings. A good answer is checked in the view's QTextDocument, block by block,
// while a failed or late one is checked by the view being absent. The server's answer has to be
// set before the page opens, because the page asks for the document by itself. The last test needs
// neither page nor server and drives an AgreementTextView directly.
const std::string kClause = "/static/clause.html";

// Each part of the body serves one check: both terms titles, a background before and after the
// colour, a class styled by the style sheet, a remote picture and a script. Changing a text here
// means changing the search strings in the first test.
const std::string kDocument = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>服务协议</title>
<style>.lead { font-weight: bold; }</style></head>
<body>
<p>《霁澜信息服务条款、隐私政策》</p>
<p>Zarvek Information Service Terms and Privacy Policy</p>
<p class="lead" style="background-color:#ffeecc;color:#cc0000">第一条 背景在前</p>
<p style="color:#0000cc;background-color:#eeffcc">第二条 颜色在前</p>
<p><img src="http://127.0.0.1:1/remote.png">第三条 <a href="https://example.org/terms">条款</a></p>
<script>document.write('脚本')</script>
</body></html>)";

}  // namespace

class AgreementPageTest : public AccountFixture
{
protected:
    // The page is pushed over a label, so going back has somewhere to land. The helper ends once
    // the page is on top, which says nothing yet about the document having come.
    void openAgreement()
    {
        openWindow([] { return new QLabel(QStringLiteral("login")); });
        UserAgreementPage::showUserAgreement();
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<UserAgreementPage*>(topPage()) != nullptr; }));
    }
    // Null until a document is shown, which is why the failure tests take a null view as their
    // sign of an empty area.
    AgreementTextView* view() const { return find<AgreementTextView>(QStringLiteral("agreementView")); }
};

TEST_F(AgreementPageTest, DocumentIsShownWithTheHooksApplied)
{
    server.on("GET", kClause, ScriptedAnswer::text(kDocument, 200, "text/html; charset=utf-8"));
    openAgreement();
    // The view appears only after the answer was handled, so it has to be waited for before its
    // document is read.
    ASSERT_TRUE(waitUntil([&] { return view() != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("titleText"))->text(), QStringLiteral("用户协议及隐私政策"));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.lastRequest().method, "GET");

    QTextDocument* doc = view()->document();
    QStringList blocks;
    // Each paragraph is a block of its own, so joining them gives the whole visible text for the
    // searches below.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) blocks << block.text();
    const QString plain = blocks.join(QLatin1Char('\n'));
    // The zh terms title is left out, the English one stays; the script shows nothing.
    EXPECT_FALSE(plain.contains(QStringLiteral("《霁澜信息服务条款、隐私政策》")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Zarvek Information Service Terms and Privacy Policy")));
    EXPECT_FALSE(plain.contains(QStringLiteral("脚本")));

    // Gives the first block holding the text, or an invalid block if none does. Check isValid()
    // before reading fragments from the result.
    const auto blockWith = [&](const QString& text) {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            if (block.text().contains(text)) return block;
        return QTextBlock();
    };
    // The title is a centred heading at its place, before the body's text.
    const QTextBlock heading = blockWith(QStringLiteral("服务协议"));
    ASSERT_TRUE(heading.isValid());
    EXPECT_EQ(heading.text(), QStringLiteral("服务协议"));
    // An invalid block has number -1, so this also fails if the English title is missing.
    EXPECT_LT(heading.blockNumber(), blockWith(QStringLiteral("Zarvek Information")).blockNumber());
    EXPECT_TRUE(heading.blockFormat().alignment() & Qt::AlignHCenter);
    // The first fragment is the first run of characters with one format. It stands for the whole
    // line here because the heading has no inner markup.
    const QTextCharFormat headingChars = heading.begin().fragment().charFormat();
    EXPECT_EQ(headingChars.foreground().color(), QColor(Qt::black));
    // The weight given in the heading's inline style by the rewrite.
    EXPECT_EQ(headingChars.fontWeight(), 500);
    // Background first: neither the background nor the colour; the class's style still applies.
    const QTextBlock first = blockWith(QStringLiteral("第一条"));
    ASSERT_TRUE(first.isValid());
    EXPECT_FALSE(first.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    const QTextCharFormat firstChars = first.begin().fragment().charFormat();
    // A character format with no foreground of its own also reports black, the colour of a default
    // brush. So this tells that #cc0000 is gone, whether or not another colour was set.
    EXPECT_EQ(firstChars.foreground().color(), QColor(Qt::black));
    // Bold comes from the .lead rule in the style sheet, so dropping the style attribute must
    // leave the class attribute in place.
    EXPECT_EQ(firstChars.fontWeight(), QFont::Bold);
    // Colour first: both stay.
    const QTextBlock second = blockWith(QStringLiteral("第二条"));
    ASSERT_TRUE(second.isValid());
    // #eeffcc from the inline style, on the block, while the colour below sits on the characters.
    EXPECT_EQ(second.blockFormat().background().color(), QColor(0xee, 0xff, 0xcc));
    EXPECT_EQ(second.begin().fragment().charFormat().foreground().color(), QColor(0x00, 0x00, 0xcc));

    // Nothing remote was asked for: the one request is the document.
    waitForAnswers();
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_TRUE(overlay.toasts.isEmpty());
}

TEST_F(AgreementPageTest, FailedFetchLeavesTheAreaEmptyAndBackCloses)
{
    openWindow([] { return new QLabel(QStringLiteral("login")); });
    // One answer has an error status with a body, the other a success status with no body. Neither
    // may produce a view, and the body of the 503 must not be shown.
    for (const ScriptedAnswer& answer : {ScriptedAnswer::text("<p>busy</p>", 503), ScriptedAnswer::empty(204)}) {
        // Without this the second round would start with the first round's request already
        // counted.
        server.clearRequests();
        server.on("GET", kClause, answer);
        UserAgreementPage::showUserAgreement();
        ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1u; })) << answer.status;
        // The request having arrived does not mean its answer was handled. Checking for a null
        // view earlier would pass even if one were about to appear.
        waitForAnswers();
        EXPECT_EQ(view(), nullptr) << answer.status;
        EXPECT_NE(find(QStringLiteral("agreementEmpty")), nullptr) << answer.status;
        EXPECT_TRUE(overlay.toasts.isEmpty());

        tap(find(QStringLiteral("backRow")));
        // The page must be gone before the next round opens another, or the lookups by name could
        // find parts of the old one.
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<UserAgreementPage*>(topPage()) == nullptr; }));
    }
}

TEST_F(AgreementPageTest, UnreachableBackEndLeavesTheAreaEmpty)
{
    // Moves the base address to a port where nobody listens, so the connection itself fails
    // instead of an answer with an error status. It has to happen before the page opens and sends
    // its request.
    HttpManager::instance().init(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::unusedPort()));
    openAgreement();
    waitForAnswers();
    EXPECT_EQ(view(), nullptr);
    EXPECT_NE(find(QStringLiteral("agreementEmpty")), nullptr);
    tap(find(QStringLiteral("backRow")));
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<UserAgreementPage*>(topPage()) == nullptr; }));
}

TEST_F(AgreementPageTest, ClosedBeforeTheTextComesDropsIt)
{
    // The text is held until the page has closed.
    HeldAnswer text(server, "GET", kClause, ScriptedAnswer::text(kDocument, 200));
    openAgreement();
    // Closing waits until the request is under way, so that an answer is really outstanding when
    // the page goes.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1u; }));
    tap(find(QStringLiteral("backRow")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<UserAgreementPage*>(topPage()) == nullptr; }));
    text.release();
    waitForAnswers();
    // Searches everything below the window frame, so a view created by the late answer would be
    // found even off the top page.
    EXPECT_EQ(frame->findChildren<AgreementTextView*>().size(), 0);
}

TEST_F(AgreementPageTest, ViewLoadsNothingAndOpensOnlyWebLinks)
{
    AgreementTextView view;
    // Covers the network, local files, a bare path and the program's own resources. An invalid
    // QVariant is how loadResource says that there is nothing to show.
    for (const char* url : {"http://127.0.0.1:1/a.png", "https://example.org/s.css", "file:///etc/passwd", "/etc/hosts",
                            "qrc:/languagepack/zh_CN.json"})
        EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url))).isValid()) << url;

    QList<QUrl> opened;
    // The opener is static and so shared by all views. It is saved here and put back below.
    const auto saved = AgreementTextView::externalUrlOpener;
    // The replacement holds a reference to the local list, so it must not stay installed after
    // this test returns.
    AgreementTextView::externalUrlOpener = [&](const QUrl& url) { opened << url; };
    // Emitting the signal stands in for a click. Of the seven addresses just the last two have an
    // accepted scheme, and a relative one has no scheme at all.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.c", "#top", "relative.html",
                            "https://example.org/terms", "http://example.org/privacy"})
        emit view.anchorClicked(QUrl(QString::fromLatin1(url)));
    AgreementTextView::externalUrlOpener = saved;
    // Comparing whole lists also checks the order and that each link was opened once.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/terms")),
                                   QUrl(QStringLiteral("http://example.org/privacy"))}));
    // The view itself never moves to another document.
    EXPECT_TRUE(view.source().isEmpty());
}
