// What the message boxes show of a text a back end sent, whatever its length:
// a toast, the lasting toast, and an alert or a confirmation under its
// question show a few lines of it, cut with "…", at once, inside the window;
// every message of the language pack shows as it is, the program's own words
// of an alert whole; and the debug log keeps a bounded part of a text.
#include "uikit_fixture.h"

#include "framework/toast_man.h"
#include "framework/ui/message_text.h"
#include "framework/ui/nav.h"
#include "framework/ui/overlay_slot.h"
#include "http/http_error.h"
#include "utils/log_util.h"
#include "widgets/common_confirm_dialog.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/alert_message.h"
#include "widgets/common_text.h"
#include "widgets/show_alert_dialog.h"
#include "support/heap_use.h"
#include "support/hostile_texts.h"
#include "support/text_fit.h"
#include "support/thread_cpu_timer.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <string>

namespace {

constexpr QChar kEllipsis(0x2026);

// A message of `characters` characters, as a back end's refusal may be.
QString longMessage(qsizetype characters)
{
    return QStringLiteral("该会员卡已停用，请联系门店处理。Card suspended, ask the shop. ")
        .repeated(characters / 45 + 1)
        .left(characters);
}

// A shown text in a failure message: its size and its two ends, never the whole.
std::string told(const QString& text)
{
    if (text.size() <= 200) return '"' + text.toStdString() + '"';
    return std::to_string(text.size()) + " characters: \"" + text.left(100).toStdString() + "\" ... \"" +
           text.right(60).toStdString() + '"';
}

// Each shown line (but an elided last one) is a piece of the text, in order,
// and each fits the width.
void expectLinesOf(const QString& text, const QString& shown, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    qsizetype at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        EXPECT_LE(metrics.horizontalAdvance(line), width + 1) << "line " << i << " of " << told(shown);
        if (line.endsWith(kEllipsis)) line.chop(1);
        const qsizetype found = text.indexOf(line, at);
        EXPECT_GE(found, 0) << "line " << i << " of " << told(shown);
        if (found >= 0) at = found + line.size();
    }
}

class MessageText : public UiKitTest
{
protected:
    QFont toastFont() const
    {
        QFont font;
        font.setPixelSize(20);
        return font;
    }
};

}  // namespace

TEST_F(MessageText, AMillionCharactersShowAFewLinesEndingInAnEllipsisAtOnce)
{
    const QString text = longMessage(1000000);
    const int64_t heapBefore = heapInUse();
    ThreadCpuTimer cpu;
    const QString shown = messageLines(text, toastFont(), 1100);
    EXPECT_LT(cpu.elapsed(), 300);
    EXPECT_LT(heapInUse() - heapBefore, int64_t(4) << 20);
    EXPECT_EQ(shown.count(QLatin1Char('\n')) + 1, kMessageParagraphLines) << told(shown);
    EXPECT_TRUE(shown.endsWith(kEllipsis)) << told(shown);
    expectLinesOf(text, shown, toastFont(), 1100);

    // A text no longer than the characters kept, but longer than its lines.
    const QString shorter = longMessage(kMessageCharacters - 10);
    const QString cut = messageLines(shorter, toastFont(), 1100);
    EXPECT_EQ(cut.count(QLatin1Char('\n')) + 1, kMessageParagraphLines) << told(cut);
    EXPECT_TRUE(cut.endsWith(kEllipsis)) << told(cut);

    EXPECT_EQ(boundedMessage(text).size(), kMessageCharacters + 1);
    EXPECT_TRUE(boundedMessage(text).endsWith(kEllipsis));
}

TEST_F(MessageText, ParagraphsShowAFewLinesEachAndAFewLinesInAll)
{
    // A long message with a short line under it: the short line stays whole.
    const QString codes = QStringLiteral("扫码未接收：6901234567892");
    const QString beside = messageLines(longMessage(1000000) + QLatin1Char('\n') + codes, toastFont(), 1100);
    EXPECT_EQ(beside.count(QLatin1Char('\n')) + 1, kMessageParagraphLines + 1) << told(beside);
    EXPECT_TRUE(beside.endsWith(QLatin1Char('\n') + codes)) << told(beside);

    // Thousands of short lines: the first few, the last one saying there is more.
    const QString many = messageLines(QStringLiteral("李\n").repeated(3000), toastFont(), 1100);
    EXPECT_EQ(many.count(QLatin1Char('\n')) + 1, kMessageLines) << told(many);
    EXPECT_TRUE(many.endsWith(QStringLiteral("李") + kEllipsis)) << told(many);

    // Lines the back end broke otherwise count the same.
    const QString separated = messageLines(QStringLiteral("王\u2028芳\r\n").repeated(1000), toastFont(), 1100);
    EXPECT_EQ(separated.count(QLatin1Char('\n')) + 1, kMessageLines) << told(separated);
}

TEST_F(MessageText, EveryMessageOfTheLanguagePackShowsAsItIs)
{
    makeFrame(QSize(1440, 810));
    // Every text in every table, its places filled with a goods name.
    int texts = 0;
    for (const auto& [locale, table] : Translations::keys()) {
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            const QString text =
                Translations::fill(it.value(), QStringList(8, QStringLiteral("可口可乐 Coca-Cola 500ml")));
            frame->overlay()->showToast(text);
            ++texts;
            EXPECT_EQ(frame->overlay()->toastText(), text) << locale.toStdString() << " " << it.key().toStdString();
            EXPECT_EQ(frame->overlay()->shownText(), text) << locale.toStdString() << " " << it.key().toStdString();
        }
    }
    EXPECT_GT(texts, 1000);
    // A short list, a line each, as the long reports' toasts show them.
    QStringList report{QStringLiteral("以下商品未能传秤：")};
    for (int i = 1; i <= 5; ++i)
        report << QStringLiteral("商品“可口可乐 500ml 第%1号”的售价超出电子秤范围（0.00-9999.99），不能传秤").arg(i);
    frame->overlay()->showLastingToast(report.join(QLatin1Char('\n')));
    EXPECT_EQ(frame->overlay()->shownText(), report.join(QLatin1Char('\n')));
    frame->overlay()->dismiss();
    pump();
}

TEST_F(MessageText, EveryHostileTextShowsAFewLinesInBoundedTime)
{
    for (const HostileText& hostile : hostileTexts()) {
        ThreadCpuTimer cpu;
        const QString shown = messageLines(hostile.text, toastFont(), 600);
        EXPECT_LT(cpu.elapsed(), 500) << hostile.what;
        EXPECT_LE(shown.count(QLatin1Char('\n')) + 1, kMessageLines) << hostile.what;
        EXPECT_LE(shown.size(), kMessageCharacters + 1) << hostile.what;
    }
}

TEST_F(MessageText, ToastsOfAMillionCharactersStayInsideTheWindow)
{
    makeFrame(QSize(1440, 810));
    for (const bool lasting : {false, true}) {
        const int64_t heapBefore = heapInUse();
        ThreadCpuTimer cpu;
        if (lasting)
            frame->overlay()->showLastingToast(longMessage(1000000));
        else
            ToastMan::showErrorMessage(HttpError(QStringLiteral("5002"), longMessage(1000000)));
        const QImage picture = frame->grab().toImage();
        EXPECT_LT(cpu.elapsed(), 500) << "lasting " << lasting;
        EXPECT_LT(heapInUse() - heapBefore, int64_t(32) << 20) << "lasting " << lasting;
        QWidget* item = frame->overlay()->itemWidget();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(frame->rect().contains(item->geometry())) << "lasting " << lasting;
        EXPECT_LE(item->height(), frame->height() / 4) << "lasting " << lasting;
        const QString shown = frame->overlay()->shownText();
        EXPECT_EQ(shown.count(QLatin1Char('\n')) + 1, kMessageParagraphLines) << told(shown);
        EXPECT_TRUE(shown.endsWith(kEllipsis)) << told(shown);
        EXPECT_LE(frame->overlay()->toastText().size(), kMessageCharacters + 1);
        // The dark panel is drawn.
        EXPECT_LT(picture.pixelColor(item->geometry().center()).lightness(), 100) << "lasting " << lasting;
        frame->overlay()->dismiss();
        pump();
    }
}

TEST_F(MessageText, AlertsAndConfirmationsOfAMillionCharactersFitTheWindow)
{
    makeFrame(QSize(1440, 810), [] { return new QLabel(QStringLiteral("home")); });
    // A peer's message of a million characters under the program's question,
    // and a million characters given as the program's own words (which show
    // whole only as far as any label shows a text: they scroll).
    const QString question = QStringLiteral("该会员无法登录，是否重试？");
    for (const bool peer : {true, false}) {
        AlertMessage words;
        if (peer) {
            words.peerMessage = longMessage(1000000);
            words.question = question;
        } else {
            words.text = longMessage(1000000);
        }
        for (const bool alert : {true, false}) {
            SCOPED_TRACE(std::string(peer ? "a peer's message" : "the program's words") +
                         (alert ? ", alert" : ", confirmation"));
            ThreadCpuTimer cpu;
            QWidget* dialog = nullptr;
            QWidget* panel = nullptr;
            if (alert) {
                auto* shown = new ShowAlertDialog(words, {QStringLiteral("取消"), QStringLiteral("确认")});
                CommonDialogHandler::showCommonConfirmDialog(frame.get(), shown);
                pump();
                dialog = shown;
                panel = shown->panel();
            } else {
                auto* shown = new CommonConfirmDialog(QString(), words, {QStringLiteral("确认")}, {});
                Nav::dialog(shown);
                pump();
                dialog = shown;
                panel = shown->panel();
            }
            const QImage picture =
                shootShowing(frame.get(), QStringLiteral("alertMessage"),
                             QStringLiteral("%1_%2_of_a_million_characters")
                                 .arg(alert ? QStringLiteral("alert") : QStringLiteral("confirmation"),
                                      peer ? QStringLiteral("peer_message") : QStringLiteral("own_words")));
            EXPECT_LT(cpu.elapsed(), 1000);
            EXPECT_FALSE(picture.isNull());
            ASSERT_NE(panel, nullptr);
            const QRect area(panel->mapTo(frame.get(), QPoint()), panel->size());
            EXPECT_TRUE(frame->rect().contains(area)) << "panel height " << area.height();
            if (peer) {
                // A few lines of the peer's message, and the question whole under them.
                auto* message = dialog->findChild<CommonTextLabel*>(QStringLiteral("peerMessage"));
                ASSERT_NE(message, nullptr);
                const QStringList lines = message->shownLines(message->width());
                EXPECT_EQ(lines.size(), kMessageLines);
                EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << told(lines.last());
                auto* asked = dialog->findChild<CommonTextLabel*>(QStringLiteral("question"));
                ASSERT_NE(asked, nullptr);
                EXPECT_EQ(textCutIn(asked, 1000), "");
                EXPECT_TRUE(area.contains(QRect(asked->mapTo(frame.get(), QPoint()), asked->size())));
            } else {
                // The words scroll; the buttons stay in the panel.
                auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("alertWords"));
                ASSERT_NE(scroll, nullptr);
                EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            }
            Nav::back();
            pump();
        }
    }
    // The longest questions of the language pack show whole in both.
    for (const auto& [locale, table] : Translations::keys()) {
        QStringList texts = table.values();
        std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& text : texts.mid(0, 8)) {
            const QString filled = Translations::fill(text, QStringList(8, QStringLiteral("可口可乐 500ml")));
            for (const bool alert : {true, false}) {
                QWidget* dialog = nullptr;
                if (alert) {
                    auto* shown = new ShowAlertDialog(filled, {QStringLiteral("取消"), QStringLiteral("确认")});
                    CommonDialogHandler::showCommonConfirmDialog(frame.get(), shown);
                    dialog = shown;
                } else {
                    auto* shown = new CommonConfirmDialog(QString(), filled, {QStringLiteral("确认")}, {});
                    Nav::dialog(shown);
                    dialog = shown;
                }
                pump();
                auto* message = dialog->findChild<CommonTextLabel*>(QStringLiteral("message"));
                ASSERT_NE(message, nullptr);
                EXPECT_EQ(textCutIn(message, 1000), "") << locale.toStdString() << " alert " << alert;
                Nav::back();
                pump();
            }
        }
    }
}

TEST(MessageLog, KeepsABoundedPartOfALongTextWithItsSecretsMasked)
{
    MLog::Capture capture;
    QString text = QString(MLog::kMostLogged - 20, QLatin1Char('-')) + QStringLiteral(R"("password":")");
    text += QString(1000000, QLatin1Char('s')) + QStringLiteral("\"}");
    MLog::d(text);
    const QString logged = capture.lines().join(QString());
    EXPECT_LT(logged.size(), MLog::kMostLogged + 2000);
    EXPECT_FALSE(logged.contains(QStringLiteral("sss")));
    EXPECT_TRUE(logged.contains(QStringLiteral("characters more"))) << told(capture.lines().last());

    capture.clear();
    MLog::d(QStringLiteral("短的一行"));
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("desktop_log start 短的一行")});
}
