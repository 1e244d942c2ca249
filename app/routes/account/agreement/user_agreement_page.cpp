/*
 * Fetches the terms text and shows it below the title bar. initState starts the request; the
 * content area is an Obx whose builder looks at htmlText and gives either an empty widget or the
 * document box. When the text comes, _getHtmlText stores it and calls rebuildContent, so that only
 * this area is built again. The box shows a busy indicator first and swaps it for the text view on
 * a later turn of the event loop.
 */
#include "routes/account/agreement/user_agreement_page.h"

#include "framework/size_adapter.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/ui/rebuild_host.h"
#include "framework/while_alive.h"
#include "routes/account/agreement/agreement_html.h"
#include "routes/account/agreement/agreement_text_view.h"
#include "routes/account/service/account_service.h"
#include "utils/log_util.h"
#include "widgets/custom_activity_indicator.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

int scaled(double designLength)
{
    return qRound(SizeAdapter::width(designLength));
}

}  // namespace

UserAgreementPage::UserAgreementPage(QWidget* parent) : BaseTitlePage(parent)
{
    setObjectName(QStringLiteral("UserAgreementPage"));
}

BaseWidgetState* UserAgreementPage::getState()
{
    return new _UserAgreementPageState;
}

void UserAgreementPage::showUserAgreement()
{
    (void)Nav::to(new UserAgreementPage());
}

void _UserAgreementPageState::initState()
{
    _getHtmlText();
    BaseTitlePageState::initState();
}

QString _UserAgreementPageState::buildTitleString()
{
    return trKey(QStringLiteral("str_yhxyjyszc"));
}

QWidget* _UserAgreementPageState::buildContentWidget(QWidget*)
{
    auto* area = new Obx([this] {
        // A failed request leaves htmlText empty, so it ends in this branch just like one still
        // under way.
        if (htmlText.isEmpty()) {
            auto* empty = new QWidget;
            empty->setObjectName(QStringLiteral("agreementEmpty"));
            return empty;
        }
        return buildDocument();
    });
    area->setObjectName(QStringLiteral("agreementContent"));
    // Lets _getHtmlText rebuild the area without building the whole page again.
    rebuildContent = whileAlive(area, &Obx::scheduleRebuild);
    return area;
}

QWidget* _UserAgreementPageState::buildDocument()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Shown until the view has laid the document out.
    auto* placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("agreementLoading"));
    placeholder->setFixedHeight(480);
    auto* placeholderLayout = new QVBoxLayout(placeholder);
    placeholderLayout->addWidget(new CustomActivityIndicator(SizeAdapter::width(30)), 0, Qt::AlignCenter);
    layout->addWidget(placeholder);
    layout->addStretch(1);

    AgreementHtml::Options options;
    options.hiddenText = trKey(QStringLiteral("str_zvxxfwtk"));
    options.titleFontPx = scaled(28);
    const QString html = AgreementHtml::prepare(htmlText, options);
    const int fontPx = scaled(24);
    const QMargins padding(scaled(30), scaled(20), scaled(30), scaled(20));
    // Bound to the box: nothing runs once the box is gone.
    QTimer::singleShot(0, box, [layout, placeholder, html, fontPx, padding] {
        // Runs after the box has been returned, since laying out a long document takes time. The
        // captured layout and placeholder belong to the box and live as long as it does.
        auto* view = new AgreementTextView;
        view->setObjectName(QStringLiteral("agreementView"));
        view->showHtml(html, fontPx, padding);
        // Deleting the placeholder also takes it out of the layout, which moves the stretch to
        // index 0 for the next line. takeAt hands the item over, so it is deleted here.
        delete placeholder;
        delete layout->takeAt(0);  // the stretch
        layout->addWidget(view, 1);
    });
    return box;
}

void _UserAgreementPageState::_getHtmlText()
{
    // A page closed meanwhile drops the text.
    QCoro::connect(AccountService::agreementText(), this, [this](const std::optional<QString>& text) {
        if (!text || !mounted()) return;
        htmlText = *text;
        // Still empty if the text comes before the area is built; the first build then reads
        // htmlText itself.
        if (rebuildContent) rebuildContent();
    });
}
