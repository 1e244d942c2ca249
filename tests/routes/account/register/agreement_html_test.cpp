// The rewrite of the terms document before the text view gets it: the style
// hook, the title heading, the hidden terms title, and what never reaches the
// view (scripts, comments).

#include <gtest/gtest.h>

#include "routes/account/agreement/agreement_html.h"

namespace {

// Feeds short HTML strings through AgreementHtml and compares the returned text exactly, so no
// window is needed. The local prepare() helper fixes the title size at 21 pixels and hides the
// Chinese terms title unless a test passes another text, and the expected strings rely on both.
// The table covers complete markup, and the tests after it cover an empty hidden text, input cut
// off halfway, and the two text helpers called directly.
const QString kTermsZh = QStringLiteral("《霁澜信息服务条款、隐私政策》");
const QString kTermsEn = QStringLiteral("Zarvek Information Service Terms and Privacy Policy");

// Most tests rely on the default hidden text. Passing an empty QString switches hiding off.
QString prepare(const QString& html, const QString& hidden = kTermsZh)
{
    AgreementHtml::Options options;
    options.hiddenText = hidden;
    // Shows up in the expected headings as font-size:21px, so the two must change together.
    options.titleFontPx = 21;
    return AgreementHtml::prepare(html, options);
}

struct RewriteCase
{
    // Printed when a row fails, since the row has no other label.
    const char* name;
    QString in;
    QString out;
};

}  // namespace

// Unchanged input is not always returned byte for byte: tags are written out again with double
// quotes, so class=x comes back as class="x".
TEST(AgreementHtmlTest, RewritesAsTheTableSays)
{
    // The style rule looks at how the value begins. "background-color:#fec;color:#c00" loses the
    // whole attribute, colour included, while "color:#c00;background:#fec" and " background:red"
    // with its leading space are kept whole.
    const std::vector<RewriteCase> cases{
        {"background first loses the whole style",
         QStringLiteral("<p style=\"background-color:#fec;color:#c00\">a</p>"), QStringLiteral("<p>a</p>")},
        {"background later keeps the style", QStringLiteral("<p style=\"color:#c00;background:#fec\">b</p>"),
         QStringLiteral("<p style=\"color:#c00;background:#fec\">b</p>")},
        {"other attributes stay", QStringLiteral("<span class=x style='background:red' id=s1>c</span>"),
         QStringLiteral("<span class=\"x\" id=\"s1\">c</span>")},
        {"a style with a space first is not a background style", QStringLiteral("<b style=\" background:red\">d</b>"),
         QStringLiteral("<b style=\" background:red\">d</b>")},
        {"terms title alone is left out", QStringLiteral("<p>x</p><p>") + kTermsZh + QStringLiteral("</p><p>y</p>"),
         QStringLiteral("<p>x</p><p>y</p>")},
        {"the outermost element of only the terms title goes",
         QStringLiteral("<div><p><b>") + kTermsZh + QStringLiteral("</b></p></div><p>z</p>"),
         QStringLiteral("<p>z</p>")},
        {"the terms title inside a longer text stays", QStringLiteral("<p>见") + kTermsZh + QStringLiteral("</p>"),
         QStringLiteral("<p>见") + kTermsZh + QStringLiteral("</p>")},
        {"the other language's terms title stays", QStringLiteral("<p>") + kTermsEn + QStringLiteral("</p>"),
         QStringLiteral("<p>") + kTermsEn + QStringLiteral("</p>")},
        {"entities count as their characters",
         QStringLiteral("<p>&#12298;霁澜信息服务条款、隐私政策&#x300B;</p><p>k</p>"), QStringLiteral("<p>k</p>")},
        {"title becomes a centred heading in place",
         QStringLiteral("<body><title> 用户 &amp; 协议 </title><p>t</p></body>"),
         QStringLiteral(
             "<body><p align=\"center\" style=\"color:#000000; font-size:21px; font-weight:500;\">用户 &amp; "
             "协议</p><p>t</p></body>")},
        {"the head's tags go, its title is shown",
         QStringLiteral("<html><head><meta charset=utf-8><title>t</title></head><body>b</body></html>"),
         QStringLiteral("<html><meta charset=\"utf-8\"><p align=\"center\" style=\"color:#000000; font-size:21px; "
                        "font-weight:500;\">t</p><body>b</body></html>")},
        {"scripts and comments never reach the view",
         QStringLiteral("<p>a</p><script>alert('</p>')</script><!-- <p>hidden</p> --><p>b</p>"),
         QStringLiteral("<p>a</p><p>b</p>")},
        {"quotes in values stay inside the attribute", QStringLiteral("<a href='u?a=1&amp;b=\"2\"'>l</a>"),
         QStringLiteral("<a href=\"u?a=1&amp;b=&quot;2&quot;\">l</a>")},
        {"void and self-closing elements", QStringLiteral("<p>a<br>b<img src=\"x.png\"/></p>"),
         QStringLiteral("<p>a<br>b<img src=\"x.png\" /></p>")},
        {"a lone less-than sign is text", QStringLiteral("<p>1 < 2</p>"), QStringLiteral("<p>1 < 2</p>")},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row. The
    // conversion to std::string makes gtest print the markup as readable text.
    for (const auto& c : cases) EXPECT_EQ(prepare(c.in).toStdString(), c.out.toStdString()) << c.name;
}

TEST(AgreementHtmlTest, NothingIsHiddenWithoutAHiddenText)
{
    // The empty paragraph is there on purpose. Its text equals an empty hidden text, so a plain
    // comparison without a check for emptiness would drop it.
    const QString html = QStringLiteral("<p></p><p>") + kTermsZh + QStringLiteral("</p>");
    EXPECT_EQ(prepare(html, QString()), html);
}

TEST(AgreementHtmlTest, UnfinishedMarkupEndsWithoutLoss)
{
    // Cut off in the middle of a tag, a comment and an attribute value.
    EXPECT_EQ(prepare(QStringLiteral("<p>a</p><p style=\"color")), QStringLiteral("<p>a</p><p style=\"color\">"));
    // A comment without its end runs to the end of the input and is dropped with it.
    EXPECT_EQ(prepare(QStringLiteral("<p>a</p><!-- rest")), QStringLiteral("<p>a</p>"));
    // The same holds for an open script. The paragraph before it stays open, as no closing tag is
    // added.
    EXPECT_EQ(prepare(QStringLiteral("<p>a<script>x")), QStringLiteral("<p>a"));
    // A title that is never closed still becomes a heading, and the heading does get its closing
    // tag.
    EXPECT_EQ(prepare(QStringLiteral("<title>t")).contains(QStringLiteral(">t</p>")), true);
}

TEST(AgreementHtmlTest, TextOfDecodesAndSkipsMarkup)
{
    // The tags have to be skipped before the entities are decoded. In the other order &lt;b&gt;
    // would turn into a tag and vanish from the text.
    EXPECT_EQ(AgreementHtml::textOf(QStringLiteral("<p>a &lt;b&gt; <i>c</i></p><script>d</script>")),
              QStringLiteral("a <b> c"));
    // Decimal 65 is A and hexadecimal 42 is B. An unknown name and a lone ampersand stay as
    // written, and &nbsp; becomes U+00A0, not an ordinary space.
    EXPECT_EQ(AgreementHtml::decodeEntities(QStringLiteral("&amp;&nbsp;&#65;&#x42;&bogus;&")),
              QStringLiteral("&") + QChar(0xA0) + QStringLiteral("AB&bogus;&"));
}
