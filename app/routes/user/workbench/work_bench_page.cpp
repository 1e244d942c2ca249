/*
 * Shows a shift's figures in three cards between a fixed title and a fixed hand-over button. All
 * figures come from one optional model in the controller: onBuildFinish starts the first load, and
 * the Obx around buildFigures builds the cards anew when the model changes. The overview table is
 * described as data, each row pairing a label with a function that reads the model, so a model not
 * yet loaded is dealt with in the rows. Visibility reports start further loads when the page comes
 * back into view. The button checks, asks, and then leaves the hand-over to the controller.
 */
#include "routes/user/workbench/work_bench_page.h"

#include <qcoro/qcorotask.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "common/global.h"
#include "framework/route_future.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "models/shop_model.h"
#include "routes/user/controller/work_bench_controller.h"
#include "routes/user/service/hand_over_figures.h"
#include "utils/material_color_util.h"
#include "widgets/beside_or_above.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/common_text.h"
#include "widgets/custom_card_widget.h"
#include "widgets/custom_click_widget.h"
#include "widgets/show_alert_dialog.h"
#include "widgets/visibility_detector.h"

namespace {

const QColor kWorkBenchText(0xFF333333);
const QColor kWorkBenchGrey(0xFF999999);
const QColor kWorkBenchLabel(0xFF666666);
const QColor kWorkBenchRed(0xFFFF5B3C);
const QColor kWorkBenchTile(0xFFF3F5FF);

using BenchFigures = std::optional<HandOverInfoModel>;

// One row of the overview: its label and its value from the figures.
struct OverviewRow
{
    // Already translated when the row is made, so a change of language needs new rows.
    QString label;
    // A function instead of a finished text, so that rows can be described without figures. It is
    // also called with an empty optional while nothing is loaded and has to cope with that.
    std::function<QString(const BenchFigures&)> value;
    // Colours the value alone; the label keeps its grey.
    bool red = false;
};

struct OverviewSection
{
    QString heading;
    std::vector<OverviewRow> rows;
};

// The key is read as Latin-1 up to its terminating zero, so it has to be a plain literal.
QString benchText(const char* key)
{
    return trKey(QLatin1String(key));
}

// A row of an amount of the figures.
OverviewRow amountRow(QString label, JReal HandOverInfoModel::*member, bool red = false)
{
    // Takes a pointer to a member, so one function serves every amount: &M::refundAmount reads
    // that field of whichever figures come in later. Without figures a default JReal goes to
    // amountText, which keeps the wording for "no amount" in one place.
    return {std::move(label),
            [member](const BenchFigures& f) { return HandOverFigures::amountText(f ? (*f).*member : JReal()); }, red};
}

OverviewRow countRow(QString label, JInt HandOverInfoModel::*member)
{
    // The counterpart of amountRow for whole numbers; it has no red variant, so the flag keeps its
    // default of false.
    return {std::move(label),
            [member](const BenchFigures& f) { return HandOverFigures::countText(f ? (*f).*member : JInt()); }};
}

// The payment section: a row for each figure of every payment mode.
std::vector<OverviewRow> payRows()
{
    std::vector<OverviewRow> rows;
    // The rows keep the order of kHandOverPayRows, so a payment mode is added or moved there and
    // not here.
    for (const HandOverPayRow& row : kHandOverPayRows) rows.push_back(amountRow(benchText(row.labelKey), row.amount));
    return rows;
}

// The three columns of the overview card, each with its sections.
std::vector<std::vector<OverviewSection>> overviewColumns()
{
    using M = HandOverInfoModel;
    // The outer list is the columns from left to right, the next the sections from top to bottom.
    // The recharge discount is the one row written out by hand, because its text is worked out
    // from the whole model and amountRow can read just one field. That row and the refund amount
    // are the red ones.
    return {
        {{benchText("str_xiaoshougaikuang"),
          {amountRow(benchText("str_xiaoshouyingshou"), &M::orderTotalAmount),
           countRow(benchText("str_xiaoshoudanshu"), &M::orderCount),
           amountRow(benchText("str_youhui"), &M::salesPreferential),
           amountRow(benchText("str_xiaoshoushishou"), &M::orderPaidAmount)}},
         {benchText("str_chongzhigaikuang"),
          {amountRow(benchText("str_chongzhiy"), &M::rechargeTotalAmount),
           countRow(benchText("str_chongzhidanshu"), &M::rechargeCount),
           OverviewRow{benchText("str_youhui"),
                       [](const BenchFigures& f) { return HandOverFigures::rechargeDiscountText(f); }, true},
           amountRow(benchText("str_shishou"), &M::rechargeAmount),
           amountRow(benchText("str_zengsong"), &M::givenBalance)}}},
        {{benchText("str_zhifugaikuang"), payRows()}},
        {{benchText("str_tuihuogaikuang"),
          {countRow(benchText("str_tuikuandanshu"), &M::refundCount),
           amountRow(benchText("str_tuikuanjine2"), &M::refundAmount, true)}},
         {benchText("str_cikaguaikuang"),
          {amountRow(benchText("str_goumaijine"), &M::saleTimesAmount),
           countRow(benchText("str_goumaizhangshu"), &M::timesCardCount),
           amountRow(benchText("str_youhui"), &M::timesPreAmount),
           amountRow(benchText("str_shishou"), &M::timesPayAmount)}}},
    };
}

QWidget* benchCard(QWidget* child)
{
    CustomCard card;
    card.radius = 12;
    card.child = child;
    return card.build();
}

// Installs the layout on the host, which must not have one yet, since Qt refuses a second. The
// margins are cleared because the style's defaults would otherwise indent each nested row a little
// more.
QHBoxLayout* benchRow(QWidget* host, double spacing = 0)
{
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    // Spacing is given in design units and scaled here, by width for rows and by height for
    // columns; passing pixels would scale them twice.
    line->setSpacing(roundPx(SizeAdapter::width(spacing)));
    return line;
}

QVBoxLayout* benchColumn(QWidget* host, double spacing = 0)
{
    auto* lines = new QVBoxLayout(host);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(roundPx(SizeAdapter::height(spacing)));
    return lines;
}

// The greeting (who is logged in and her role) and the login time on one
// line where both fit at their own widths; else the time goes under the
// greeting, which then has the whole width and wraps onto a second line where
// even that is too narrow for it.
class BenchGreetingLine : public SelfPlacingWidget
{
public:
    // Takes over both widgets as children, so they are destroyed with the line. The two gaps are
    // pixels, already scaled by the caller.
    BenchGreetingLine(QWidget* greeting, QWidget* time, int spacing, int stackedSpacing)
        : m_greeting(greeting), m_time(time), m_spacing(spacing), m_stackedSpacing(stackedSpacing)
    {
        greeting->setParent(this);
        time->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Announces that the height depends on the width. A layout that did not know this would
        // keep the one-line height and cut off the time when it moves below.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Strictly less, so a width that fits exactly stays on one line. heightForWidth draws the same
    // border with >=; if the two differed, the height would be measured for one arrangement and
    // the parts placed in the other.
    bool stacked() const { return width() < besideWidth(); }

    QSize sizeHint() const override { return {besideWidth(), heightForWidth(besideWidth())}; }
    // A minimum width of 0 lets the card get narrower than both parts side by side; with
    // besideWidth here, the stacked arrangement could hardly come about.
    QSize minimumSizeHint() const override { return {0, heightForWidth(besideWidth())}; }
    bool hasHeightForWidth() const override { return true; }
    // With a greeting of 300, a time of 250 and a gap of 24, both need 574. At 600 the taller part
    // decides the height; at 500 it is the greeting's height at 500, plus the stacked gap, plus
    // the time's height.
    int heightForWidth(int width) const override
    {
        // Measuring the greeting at its own width is enough, because place gives it at least that
        // much here and so it cannot wrap further than measured.
        if (width >= besideWidth())
            return std::max(heightAt(m_greeting, m_greeting->sizeHint().width()), m_time->sizeHint().height());
        return heightAt(m_greeting, width) + m_stackedSpacing + m_time->sizeHint().height();
    }

private:
    int besideWidth() const { return m_greeting->sizeHint().width() + m_spacing + m_time->sizeHint().width(); }
    // Wrapping parts grow as they get narrower and are asked for the given width; others have one
    // height, taken from their hint.
    static int heightAt(const QWidget* part, int width)
    {
        return part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
    }
    void place() override
    {
        // Capped by the line's width, so that a line narrower than the time itself does not push
        // it over the edge.
        const int timeWidth = std::min(width(), m_time->sizeHint().width());
        if (!stacked()) {
            // The greeting gets all that the time leaves: at 600 wide, with a time of 250 and a
            // gap of 24, it is 326 wide and the time starts at 350, flush with the right edge.
            m_greeting->setGeometry(0, 0, width() - m_spacing - timeWidth, height());
            m_time->setGeometry(width() - timeWidth, 0, timeWidth, height());
            return;
        }
        // The greeting's real height at full width decides where the time starts, so a greeting on
        // two lines pushes it down instead of running into it.
        const int greeting = heightAt(m_greeting, width());
        m_greeting->setGeometry(0, 0, width(), greeting);
        m_time->setGeometry(0, greeting + m_stackedSpacing, timeWidth, m_time->sizeHint().height());
    }

    QWidget* m_greeting;
    QWidget* m_time;
    int m_spacing;
    int m_stackedSpacing;
};

// Turns the figures into fixed texts while it builds, so the result does not follow later changes;
// new figures need a new section, which the Obx brings about.
QWidget* benchSection(const OverviewSection& section, const BenchFigures& figures)
{
    auto* box = new QWidget();
    QVBoxLayout* lines = benchColumn(box, 10);

    auto* heading = new QWidget();
    QHBoxLayout* headingLine = benchRow(heading, 12);
    CustomCard bar;
    bar.radius = 3;
    bar.width = 6;
    bar.height = 26;
    // fromRgba keeps the alpha of the constant, unlike the QColor constructor used for the colours
    // at the top.
    bar.backgroundColor = QColor::fromRgba(MaterialColorUtil::kBaseColor);
    headingLine->addWidget(bar.build(), 0, Qt::AlignVCenter);
    headingLine->addWidget(
        CommonText::of(section.heading, 26, kWorkBenchText, CommonTextOptions{.fontWeight = 500, .maxLines = 2}), 1,
        Qt::AlignVCenter);
    lines->addWidget(heading);

    for (const OverviewRow& r : section.rows) {
        auto* line = new QWidget();
        line->setObjectName(QStringLiteral("overviewRow"));
        // Gives the row its full label as accessible name, independent of how the visible label is
        // wrapped or shortened.
        line->setAccessibleName(r.label);
        QHBoxLayout* cells = benchRow(line, 12);
        // A long English label wraps rather than losing its end.
        cells->addWidget(CommonText::of(r.label, 24, kWorkBenchLabel, CommonTextOptions{.maxLines = 2}), 1);
        auto* value = CommonText::of(r.value(figures), 24, r.red ? kWorkBenchRed : kWorkBenchGrey,
                                     CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight});
        value->setObjectName(QStringLiteral("overviewValue"));
        // No stretch here against 1 for the label: the value takes the width of its text and the
        // label has the rest.
        cells->addWidget(value, 0);
        lines->addWidget(line);
    }
    return box;
}

}  // namespace

BaseWidgetState* WorkBenchPage::getState()
{
    return new _WorkBenchPageState();
}

void _WorkBenchPageState::initState()
{
    BaseNoTitlePageState::initState();
    // Created before the first build, because the cards read it while they are built and
    // onBuildFinish queries through it. Each page makes its own, so figures are not carried over
    // from a page opened earlier.
    controller = new WorkBenchController(this);
}

void _WorkBenchPageState::onBuildFinish()
{
    BaseNoTitlePageState::onBuildFinish();
    queryHandOverInfo(true);
}

void _WorkBenchPageState::queryHandOverInfo(bool showProgress)
{
    if (!controller) return;
    // Noted at the moment of asking, as the answer may arrive when the page's visibility has
    // changed. onVisible uses it on the first showing to tell whether this load was already made
    // in view.
    askedOutOfView = !widget()->isVisible();
    controller->queryHandOverInfo(showProgress ? loadingProxy() : CommonLoadingProxy());
}

void _WorkBenchPageState::onVisibilityChanged(double visibleFraction)
{
    // A rebuilt page reports again what it reported before: only changes count.
    if (visibleFraction == m_lastVisibleFraction) return;
    // Stored before the handlers run, so that a rebuild they cause, reporting the same fraction,
    // is ignored.
    m_lastVisibleFraction = visibleFraction;
    // Only a fully visible page counts as visible. Going from 1 to 0.6 and back to 1 calls
    // onInVisible once and then onVisible, which loads again.
    if (visibleFraction == 1)
        onVisible();
    else
        onInVisible();
}

void _WorkBenchPageState::onVisible()
{
    if (isFirstVisible) {
        // The first showing is special because onBuildFinish has asked for the figures already. A
        // page built in view returns without a second request; later showings skip this branch and
        // load each time.
        isFirstVisible = false;
        // Built in view, the load after the first frame is current; built
        // behind another tab, its figures are from before the sales since.
        if (askedOutOfView) queryHandOverInfo(true);
        return;
    }
    queryHandOverInfo();
}

void _WorkBenchPageState::logout()
{
    // Ignores taps while a hand-over is running, so that it is not started twice.
    if (!controller || controller->isHandingOver()) return;
    // Checked before the dialog, so nobody is asked to confirm something that will be refused; the
    // reason is shown instead.
    if (const std::optional<QString> refusal = WorkBenchController::handOverRefusal()) {
        ToastMan::show(refusal);
        return;
    }
    auto* dialog = new ShowAlertDialog(benchText("str_qrytcdlm"), {benchText("str_cancel"), benchText("str_queren")});
    const RouteFuture closed = CommonDialogHandler::showCommonConfirmDialog(context(), dialog);
    QCoro::connect(routeResult(closed), this, [this](const QVariant& answer) {
        // The controller is tested again because time passes while the dialog is open. Only 1, the
        // second label, goes on; an invalid answer from a dialog closed without a choice does not.
        if (!answer.isValid() || answer.toInt() != 1 || !controller) return;
        controller->handOver(loadingProxy());
    });
}

QWidget* _WorkBenchPageState::buildContentWidget(QWidget*)
{
    auto* body = new QWidget();
    QVBoxLayout* lines = benchColumn(body);
    // The title and the button go into the outer column and only the cards into the scroll area,
    // so the button stays in reach however long the figures are.
    lines->addWidget(buildTitle());

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("workBenchScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolls even when the figures fit, so a drag always moves them.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Every read of handOverInfo for display happens inside this builder, so new figures replace
    // the cards and leave the title, the scroll area and the button in place. A read moved outside
    // would no longer follow the model.
    auto* figures = new Obx([this] { return buildFigures(); });
    figures->setObjectName(QStringLiteral("workBenchFigures"));
    scroll->setWidget(figures);
    scroll->viewport()->setAutoFillBackground(false);
    lines->addWidget(scroll, 1);
    lines->addWidget(buildHandOverButton());

    return new VisibilityDetector(
        QStringLiteral("WorkBenchPage"), body,
        whileAlive(this, [](_WorkBenchPageState* self, double fraction) { self->onVisibilityChanged(fraction); }));
}

QWidget* _WorkBenchPageState::buildTitle()
{
    auto* title = CommonText::of(benchText("str_gongzuotai"), 30, kWorkBenchText,
                                 CommonTextOptions{.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
    title->setFixedHeight(designPx(80));
    return title;
}

QWidget* _WorkBenchPageState::buildFigures()
{
    auto* content = new QWidget();
    QVBoxLayout* lines = benchColumn(content, 16);
    const int inset = roundPx(SizeAdapter::width(24));
    // No inset at the top, where the fixed-height title already gives distance.
    lines->setContentsMargins(inset, 0, inset, inset);
    lines->addWidget(buildGreetingCard());
    lines->addWidget(buildTakingsCard());
    lines->addWidget(buildOverviewCard());
    // Takes spare height, so the cards keep their natural size when the view is taller than they
    // are.
    lines->addStretch(1);
    return content;
}

QWidget* _WorkBenchPageState::buildGreetingCard()
{
    // A copy of the current figures, empty without a controller or before the first answer; the
    // card is built either way.
    const BenchFigures figures = controller ? controller->handOverInfo.value() : std::nullopt;
    auto* inner = new QWidget();
    QHBoxLayout* line = benchRow(inner, 0);
    const int side = roundPx(SizeAdapter::width(32));
    const int edge = roundPx(SizeAdapter::height(24));
    line->setContentsMargins(side, edge, side, edge);

    auto* greeting = new QWidget();
    greeting->setObjectName(QStringLiteral("workBenchGreetingRow"));
    QHBoxLayout* names = benchRow(greeting, 0);
    // Name and role come from the stored session and not from the figures, so the greeting is
    // complete from the first frame and only the time waits for the load.
    auto* hello = CommonText::of(benchText("str_nihao") + Global::getUserName().value_or(QString()), 30, kWorkBenchText,
                                 CommonTextOptions{.fontWeight = 500, .maxLines = 2});
    hello->setObjectName(QStringLiteral("workBenchGreeting"));
    names->addWidget(hello, 0, Qt::AlignVCenter);
    // No empty brackets for a session stored without a role.
    const QString roleName = Global::getUserRoleName().value_or(QString());
    if (!roleName.isEmpty()) {
        auto* role = CommonText::of(QStringLiteral(" (") + roleName + QLatin1Char(')'), 24, kWorkBenchGrey,
                                    CommonTextOptions{.maxLines = 1});
        role->setObjectName(QStringLiteral("workBenchRole"));
        // The name wraps before its role is cut.
        role->setMinimumWidth(role->sizeHint().width());
        names->addWidget(role, 0, Qt::AlignVCenter);
    }
    // Collects the free width at the end, so the role stays right behind the name.
    names->addStretch(1);
    // Until a sign-in time is known the line shows its caption alone.
    const QString since = figures && figures->signInTime ? QString::fromStdString(*figures->signInTime) : QString();
    auto* loginTime = CommonText::of(benchText("str_denglushijian") + since, 24, kWorkBenchGrey,
                                     CommonTextOptions{.maxLines = 1, .textAlign = Qt::AlignRight | Qt::AlignVCenter});
    loginTime->setObjectName(QStringLiteral("workBenchLoginTime"));
    auto* both =
        new BenchGreetingLine(greeting, loginTime, roundPx(SizeAdapter::width(24)), roundPx(SizeAdapter::height(8)));
    both->setObjectName(QStringLiteral("workBenchGreetingLine"));
    line->addWidget(both, 1);
    return benchCard(inner);
}

QWidget* _WorkBenchPageState::buildTakingsCard()
{
    const BenchFigures figures = controller ? controller->handOverInfo.value() : std::nullopt;
    auto* inner = new QWidget();
    QHBoxLayout* line = benchRow(inner, 24);
    const int pad = roundPx(SizeAdapter::width(20));
    line->setContentsMargins(pad, pad, pad, pad);

    // Captures nothing: the texts come in ready, so both tiles share one look. The object name
    // goes to the amount's label, not to the tile, so a lookup by that name finds the figure
    // itself.
    const auto tile = [](const QString& name, const QString& amount, const QString& caption) {
        auto* box = new QWidget();
        QVBoxLayout* lines = benchColumn(box, 12);
        const int inset = roundPx(SizeAdapter::width(20));
        lines->setContentsMargins(inset, inset, inset, inset);
        auto* value = CommonText::of(amount, 44, kWorkBenchText,
                                     CommonTextOptions{.fontWeight = 600, .maxLines = 1, .textAlign = Qt::AlignCenter});
        value->setObjectName(name);
        lines->addWidget(value);
        lines->addWidget(CommonText::of(caption, 24, kWorkBenchLabel,
                                        CommonTextOptions{.maxLines = 2, .textAlign = Qt::AlignCenter}));
        CustomCard card;
        card.radius = 8;
        card.backgroundColor = kWorkBenchTile;
        card.child = box;
        return card.build();
    };
    // The takings are worked out from the whole model, the petty cash is a single field of it.
    // Both tiles have a stretch of 1, so neither amount changes the balance of their widths.
    line->addWidget(
        tile(QStringLiteral("workBenchTakings"), HandOverFigures::takingsText(figures), benchText("str_dbsjsk")), 1);
    line->addWidget(tile(QStringLiteral("workBenchPettyCash"),
                         HandOverFigures::amountText(figures ? figures->pettyCash : JReal()),
                         benchText("str_beiyongjinyuan")),
                    1);
    return benchCard(inner);
}

QWidget* _WorkBenchPageState::buildOverviewCard()
{
    const BenchFigures figures = controller ? controller->handOverInfo.value() : std::nullopt;
    auto* inner = new QWidget();
    QHBoxLayout* columns = benchRow(inner, 56);
    const int side = roundPx(SizeAdapter::width(32));
    const int edge = roundPx(SizeAdapter::height(24));
    columns->setContentsMargins(side, edge, side, edge);
    // The temporary list lives until the loop ends, so the references into it hold; the sections
    // turn their rows into widgets within the loop and keep none of them.
    for (const auto& sections : overviewColumns()) {
        auto* box = new QWidget();
        QVBoxLayout* lines = benchColumn(box, 24);
        for (const OverviewSection& section : sections) lines->addWidget(benchSection(section, figures));
        // The columns differ in length; the stretch at the end makes the shorter ones start at the
        // top instead of spreading their rows.
        lines->addStretch(1);
        columns->addWidget(box, 1);
    }
    return benchCard(inner);
}

QWidget* _WorkBenchPageState::buildHandOverButton()
{
    auto* text = CommonText::of(benchText("str_jiaojieban"), 28, Qt::white,
                                CommonTextOptions{.fontWeight = 500, .maxLines = 1, .textAlign = Qt::AlignCenter});
    CustomClickOptions options;
    options.width = 400;
    options.height = 64;
    options.radius = 8;
    options.backgroundColor = QColor::fromRgba(MaterialColorUtil::kBaseColor);
    options.alignment = Qt::AlignCenter;
    // A tap starts logout, which has the checks and the question; nothing is handed over from the
    // button directly.
    options.onTapCallback = whileAlive(this, &_WorkBenchPageState::logout);
    auto* button = new CustomClickWidget(text, options);
    button->setObjectName(QStringLiteral("handOverButton"));

    auto* bar = new QWidget();
    QHBoxLayout* line = benchRow(bar);
    const int pad = roundPx(SizeAdapter::height(24));
    line->setContentsMargins(0, pad, 0, pad);
    // Equal stretches on both sides centre the button: in a bar 1000 wide, at a scale of 1, the
    // 400 wide button has 300 on either side.
    line->addStretch(1);
    line->addWidget(button);
    line->addStretch(1);
    return bar;
}
