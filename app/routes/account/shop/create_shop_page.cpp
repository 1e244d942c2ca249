/*
 * Draws the form for a new shop from a list of row descriptions and sends the filled form to the
 * back end. initState sets up createShopParam and attrBeans; build turns each bean into a row,
 * which reads its current value back out of createShopParam. Typed rows write into it on each edit
 * without a rebuild, while switches, sheets, the region picker and the logo upload write first and
 * then rebuild the page. Saving checks the form, sends it as JSON and closes the page with true,
 * so createShopParam has to hold the input across rebuilds.
 */
#include "routes/account/shop/create_shop_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/common_image_upload_handler.h"
#include "common/promission_handler.h"
#include "framework/size_adapter.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/ui/nav.h"
#include "framework/while_alive.h"
#include "http/http_answer.h"
#include "routes/account/service/shop_attr_info_handler.h"
#include "routes/account/service/shop_binding_service.h"
#include "routes/account/widget/account_widgets.h"
#include "routes/account/widget/city_picker_widget.h"
#include "utils/city_picker_common_util.h"
#include "utils/log_util.h"
#include "utils/sp_util.h"
#include "widgets/common_choose_image_handler.h"
#include "widgets/common_dialog_handler.h"
#include "widgets/network_image_widget.h"
#include "widgets/text_fit.h"

#include <algorithm>

namespace {

// An absent value becomes an empty string, so keys and labels can be compared and shown without a
// check at each use.
QString shopText(const JText& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

// Unlike shopText this keeps absent apart from empty, so the region lookup can tell that the form
// holds no name.
std::optional<QString> optionalText(const JText& value)
{
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

// The local static is built on first use, so a chooser can be set at any time. It is shared by all
// pages of the process until it is replaced.
CreateShopPage::ImageChooser& chooserSlot()
{
    static CreateShopPage::ImageChooser chooser;
    return chooser;
}

// A row box that reports taps on itself (not on its text fields).
class RowBox : public QWidget
{
public:
    explicit RowBox(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_StyledBackground);
        // An empty function keeps the plain cursor, and the release handler then ignores clicks as
        // well.
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left release inside the row counts, so a press can be called off by dragging out
        // of the row before letting go.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Taking the focus away ends typing in the text rows first.
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
            m_onTap();
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

QLabel* forwardArrow()
{
    auto* arrow = AccountWidgets::text(QStringLiteral("›"), 34, QColor::fromRgba(AccountWidgets::kTextGrey));
    return arrow;
}

}  // namespace

BaseWidgetState* CreateShopPage::getState()
{
    return new _CreateShopPageState();
}

void CreateShopPage::setImageChooser(ImageChooser chooser)
{
    chooserSlot() = std::move(chooser);
}

// A chooser set by setImageChooser goes before the dialog. Either way an empty result reaches
// chooseLogo, which then leaves the form alone.
QCoro::Task<std::optional<QString>> CreateShopPage::selectImageFile()
{
    if (chooserSlot()) {
        auto choice = chooserSlot()();
        co_return co_await std::move(choice);
    }
    // The kit's image choice: its title and its file types.
    auto choice = CommonChooseImageHandler::chooseImageFile(QApplication::activeWindow());
    co_return co_await std::move(choice);
}

void _CreateShopPageState::initState()
{
    // The request starts with the fixed choices of this page; every other field is absent.
    createShopParam = CreateShopParam();
    // The beans fix the rows and their order. build and panelWidth both walk this list, so it has
    // to be filled before the first build.
    attrBeans = ShopAttrInfoHandler::createShopRows();
    // Only logged: the location is not used yet.
    []() -> QCoro::Task<> {
        // The coroutine captures nothing and touches no member, so it can still finish after the
        // page is gone.
        const bool location = co_await PermissionHandler::checklocationPmission();
        MLog::d(QStringLiteral("定位权限 = ") + MLog::toLogText(location));
        const bool whenInUse = co_await PermissionHandler::checklocationWhenInUsePmission();
        MLog::d(QStringLiteral("使用期间定位权限 = ") + MLog::toLogText(whenInUse));
    }();
}

QString _CreateShopPageState::buildTitleString() const
{
    return trKey(QStringLiteral("str_danpuziliao"));
}

QWidget* _CreateShopPageState::buildTitleBar()
{
    auto* bar = AccountWidgets::pageBackground(Qt::white);
    bar->setFixedHeight(designPx(80));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(designPx(30), 0, designPx(30), 0);
    // Going back hands over no result, and the shop list then does not load its shops again.
    QWidget* back = AccountWidgets::backButton([] { Nav::back(); });
    back->setObjectName(QStringLiteral("createShopBackButton"));
    // The button, the title and the closing stretch have a stretch of 1 each, which puts the title
    // in the middle of the bar.
    layout->addWidget(back, 1, Qt::AlignLeft | Qt::AlignVCenter);
    auto* title = AccountWidgets::text(buildTitleString(), 32, QColor::fromRgba(AccountWidgets::kTextDark), 500);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
    layout->addStretch(1);
    return bar;
}

QWidget* _CreateShopPageState::build()
{
    auto* page = AccountWidgets::pageBackground();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("createShopScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = AccountWidgets::pageBackground();
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, designPx(20), 0, designPx(20));
    auto* panel = AccountWidgets::pageBackground(Qt::white);
    panel->setObjectName(QStringLiteral("createShopPanel"));
    // The width is fixed, and the equal stretches added on both sides of the panel keep it centred
    // in a wide window.
    panel->setFixedWidth(designPx(panelWidth()));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(designPx(40), designPx(30), designPx(40), designPx(30));
    rows->setSpacing(0);
    auto* heading = AccountWidgets::text(trKey(QStringLiteral("str_zhucedianpu")), 32,
                                         QColor::fromRgba(AccountWidgets::kTextDark), 600);
    heading->setAlignment(Qt::AlignCenter);
    rows->addWidget(heading);
    rows->addSpacing(designPx(30));
    for (const ShopInfoAttrBean& bean : attrBeans) {
        rows->addWidget(buildRow(bean));
        rows->addSpacing(bean.key == "address" ? designPx(40) : designPx(20));
    }
    rows->addStretch(1);
    holderLayout->addStretch(1);
    holderLayout->addWidget(panel);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    // The save bar goes into the page's layout and not into the scroll area, so it stays in view
    // however long the form is.
    auto* bottom = AccountWidgets::pageBackground(Qt::white);
    bottom->setFixedHeight(designPx(110));
    auto* bottomLayout = new QHBoxLayout(bottom);
    QWidget* save = AccountWidgets::filledButton(trKey(QStringLiteral("str_save")), 412, 68, 28,
                                                 whileAlive(this, &_CreateShopPageState::submitCreateShop));
    save->setObjectName(QStringLiteral("createShopSaveButton"));
    bottomLayout->addWidget(save, 0, Qt::AlignCenter);
    layout->addWidget(bottom);
    return page;
}

double _CreateShopPageState::panelWidth() const
{
    // 680, or wider where a typed row's caption and hint need it (English):
    // the panel's and the row's insets, the star, the gaps and the field's own margins, with room to spare.
    constexpr double kAround = 2 * 40 + 2 * 20 + 16 + 8 + 20 + 8 + 48;
    // kAround adds up to 220. A caption of 200 and a hint of 300 need 720, so the panel grows to
    // that; with 150 and 200 the sum is 570 and the panel stays at 680.
    double widest = 680;
    for (const ShopInfoAttrBean& bean : attrBeans) {
        const bool isAddress = shopText(bean.key) == QStringLiteral("address");
        // This has to select the same rows as the text field branch in buildRow: the address and
        // every textType outside 2 to 5. If the two drift apart, a typed row may be left out of
        // the measuring and its hint cut off.
        const bool typed = isAddress || bean.textType == 1 ||
                           (bean.textType != 2 && bean.textType != 3 && bean.textType != 4 && bean.textType != 5);
        if (!typed) continue;
        const QString caption = isAddress ? shopText(bean.name) : shopText(bean.showName);
        const QString hint = isAddress ? trKey(QStringLiteral("str_srxxdz")) : ShopAttrInfoHandler::hintOf(bean);
        widest = std::max(widest, kAround + TextFit::designWidth(caption, 26) + TextFit::designWidth(hint, 24));
    }
    return widest;
}

QWidget* _CreateShopPageState::buildRow(const ShopInfoAttrBean& bean)
{
    const QString key = shopText(bean.key);
    auto* box = new RowBox(showAttrClickWidget(bean));
    box->setObjectName(QStringLiteral("row_") + key);
    // The selector uses the box's object name, which keeps the border off the labels and fields
    // inside. The name must therefore be set before this line.
    box->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #DCDFE6; border-radius: %2px; }")
                           .arg(box->objectName())
                           .arg(designPx(8)));
    box->setMinimumHeight(designPx(72));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(designPx(20), designPx(4), designPx(20), designPx(4));
    row->setSpacing(designPx(8));

    const bool isLogo = bean.textType == 5;
    const bool isAddress = key == QStringLiteral("address");
    // The logo is not marked, the address is, and other rows are when submitType is 1. The star is
    // only a sign to the cashier; what blocks saving is the check in submitCreateShop.
    const bool required = !isLogo && (isAddress || bean.submitType == 1);
    // An optional row gets a transparent star instead of none, so the captions of all rows start
    // at the same place.
    auto* star = AccountWidgets::text(QStringLiteral("*"), 26, required ? QColor(0xFFFF4D4F) : Qt::transparent);
    row->addWidget(star);
    const QString label = (isLogo || isAddress) ? shopText(bean.name) : shopText(bean.showName);
    row->addWidget(AccountWidgets::text(label, 26, QColor::fromRgba(AccountWidgets::kTextDark)));
    row->addSpacing(designPx(20));

    // Read from the form at each build, so a rebuild shows what was typed or chosen so far.
    const std::optional<QString> value = ShopAttrInfoHandler::getValueFromBean(&createShopParam, &bean);
    if (isLogo) {
        row->addStretch(1);
        // The uploaded logo itself; the default picture until there is one.
        NetworkImageWidget::Options picture;
        picture.width = 80;
        picture.height = 80;
        picture.radius = 8;
        picture.url = value;
        auto* logo = new NetworkImageWidget(picture);
        logo->setObjectName(QStringLiteral("logoPicture"));
        logo->setToolTip(value.value_or(QString()));
        row->addWidget(logo);
        row->addWidget(forwardArrow());
        return box;
    }
    // Text input is the fallback: the logo type has returned above, so any type other than 2, 3
    // and 4 ends up here, as does the address.
    if (isAddress || bean.textType == 1 || (bean.textType != 2 && bean.textType != 3 && bean.textType != 4)) {
        auto* field = new QLineEdit(value.value_or(QString()));
        field->setObjectName(QStringLiteral("field_") + key);
        field->setFrame(false);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setPlaceholderText(isAddress ? trKey(QStringLiteral("str_srxxdz")) : ShopAttrInfoHandler::hintOf(bean));
        QFont font;
        font.setPixelSize(designPx(24));
        field->setFont(font);
        field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        field->setCursorPosition(field->text().size());
        const ShopInfoAttrBean rowBean = bean;
        // textEdited reports only the user's typing, not text set by code. The bean is captured by
        // copy, so the handler keeps no reference into attrBeans.
        QObject::connect(field, &QLineEdit::textEdited, this, [this, rowBean](const QString& text) {
            // Stored at once, without rebuilding, so typing goes on undisturbed.
            ShopAttrInfoHandler::onFieldValueChanged(&createShopParam, text, &rowBean);
        });
        row->addWidget(field, 1);
        return box;
    }
    if (bean.textType == 4) {
        row->addStretch(1);
        auto* toggle = new QCheckBox();
        // Set before toggled is connected; otherwise a switch that starts checked would report a
        // change during the build and ask for another rebuild. An absent value leaves it off.
        toggle->setChecked(value == QStringLiteral("true"));
        const ShopInfoAttrBean rowBean = bean;
        QObject::connect(toggle, &QCheckBox::toggled, this,
                         [this, rowBean](bool on) { onFieldValueChanged(QVariant(on), rowBean); });
        row->addWidget(toggle);
        return box;
    }
    // Choice rows: the value (or the hint in grey) and a forward arrow.
    const bool empty = !value || value->isEmpty();
    auto* shown = AccountWidgets::text(empty ? ShopAttrInfoHandler::hintOf(bean) : *value, 24,
                                       empty ? QColor(0xFFB0B3BA) : QColor::fromRgba(AccountWidgets::kTextDark));
    shown->setObjectName(QStringLiteral("value_") + key);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setWordWrap(true);
    // A long choice wraps and may take up to three times the text size of 24. The row has only a
    // minimum height, so it can grow along.
    shown->setMaximumHeight(designPx(24) * 3);
    row->addWidget(shown, 1);
    row->addWidget(forwardArrow());
    return box;
}

void _CreateShopPageState::onFieldValueChanged(const QVariant& value, const ShopInfoAttrBean& bean)
{
    // The value is stored first because the rebuild reads it back from createShopParam. Text rows
    // call the handler directly instead, as a rebuild would replace the field being typed in.
    ShopAttrInfoHandler::onFieldValueChanged(&createShopParam, value, &bean);
    onRefreshState();
}

// An empty result makes the row ignore taps. Only textType 5 and the four keys known under
// textType 2 get an action, so a new choice row needs a branch here; without one it shows an arrow
// but does not react.
std::function<void()> _CreateShopPageState::showAttrClickWidget(const ShopInfoAttrBean& bean)
{
    if (!bean.key) return {};
    const QString key = shopText(bean.key);
    const auto run = [this](void (_CreateShopPageState::*action)()) -> std::function<void()> {
        return whileAlive(this, action);
    };
    if (bean.textType == 2) {
        if (key == QStringLiteral("softwareVersion")) return run(&_CreateShopPageState::chooseSoftwareVersion);
        if (key == QStringLiteral("shopType")) return run(&_CreateShopPageState::chooseShopType);
        if (key == QStringLiteral("transferPriceType")) return run(&_CreateShopPageState::chooseTransferPriceType);
        if (key == ShopAttrInfoHandler::kProvinceCityArea) return run(&_CreateShopPageState::chooseRegion);
        return {};
    }
    if (bean.textType == 5) return run(&_CreateShopPageState::chooseLogo);
    return {};
}

// apply is a plain function pointer, so the callers' lambdas cannot capture anything and get the
// form handed in once the choice is made. index is the position in items, counted from 0.
void _CreateShopPageState::chooseFromSheet(const QStringList& items, const QString& titleKey,
                                           void (*apply)(CreateShopParam& shop, int index))
{
    (void)CommonDialogHandler::showBottomSheetDialog(context(),
                                                     whileAlive(this,
                                                                [apply](_CreateShopPageState* self, int index) {
                                                                    apply(self->createShopParam, index);
                                                                    self->onRefreshState();
                                                                }),
                                                     items, trKey(titleKey));
}

void _CreateShopPageState::chooseSoftwareVersion()
{
    chooseFromSheet(ShopAttrInfoHandler::softwareVersions(), QStringLiteral("str_xuanzebanben"),
                    [](CreateShopParam& shop, int index) {
                        // The edition is stored as its text. value() gives an empty string for a
                        // position outside the list, where at() would be an error.
                        shop.softwareVersion = ShopAttrInfoHandler::softwareVersions().value(index).toStdString();
                    });
}

void _CreateShopPageState::chooseShopType()
{
    // The stored number is the position plus one: the first entry gives 1, the third gives 3. The
    // order of shopTypeStrs is thus part of what is sent.
    chooseFromSheet(ShopAttrInfoHandler::shopTypeStrs(), QStringLiteral("str_xzmdlx"),
                    [](CreateShopParam& shop, int index) { shop.shopType = index + 1; });
}

void _CreateShopPageState::chooseTransferPriceType()
{
    // Numbered like the shop type, so position 0 is stored as 1 and reordering the entries would
    // change the meaning of the stored number.
    chooseFromSheet(ShopAttrInfoHandler::transferPriceTypeStrs(), QStringLiteral("str_xzdbjg"),
                    [](CreateShopParam& shop, int index) { shop.transferPriceType = index + 1; });
}

void _CreateShopPageState::chooseRegion()
{
    // The form keeps only names, so the picker's starting code is looked up from them each time.
    // Without a match the picker opens at 110000.
    const std::optional<QString> code = CityPickerCommonUtil::findLocationCode(
        optionalText(createShopParam.province), optionalText(createShopParam.city), optionalText(createShopParam.area));
    QCoro::connect(CityPickerWidget::show(code.value_or(QStringLiteral("110000"))), this,
                   [this](const std::optional<CityPickerResult>& picked) {
                       if (!picked) return;
                       // All three names are replaced together, so a new choice leaves no part of
                       // the old region behind.
                       createShopParam.province = picked->provinceName.toStdString();
                       createShopParam.city = picked->cityName.toStdString();
                       createShopParam.area = picked->areaName.toStdString();
                       MLog::d(QStringLiteral("选择地区 = ") + picked->provinceName + picked->cityName +
                               picked->areaName);
                       onRefreshState();
                   });
}

void _CreateShopPageState::chooseLogo()
{
    // Both waits are tied to this state: QCoro::connect does not run the callback when its context
    // object is gone by the time the task ends.
    QCoro::connect(CreateShopPage::selectImageFile(), this, [this](const std::optional<QString>& path) {
        if (!path) return;
        // Shown only once a file is chosen, so a cancelled dialog has nothing to hide again.
        showLoading();
        QCoro::connect(CommonImageUploadHandler::uploadImage(*path), this, [this](const std::optional<QString>& url) {
            // Comes before the result is looked at, so a failed upload ends the loading display
            // too. The form then keeps the logo it had.
            hideLoading();
            if (!url) return;
            createShopParam.logoUrl = url->toStdString();
            onRefreshState();
        });
    });
}

void _CreateShopPageState::submitCreateShop()
{
    // The check returns a translation key and not a finished text. It runs before showLoading, so
    // a form that is turned down needs no hideLoading.
    if (const std::optional<QString> failed = ShopAttrInfoHandler::firstFailedCheck(createShopParam)) {
        ToastMan::show(trKey(*failed));
        return;
    }
    showLoading();
    createShopParam.latitude = 22.54;
    createShopParam.longitude = 114.06;
    // Read at the moment of saving, not when the page opens. Without a stored number an empty name
    // is sent.
    createShopParam.username = SpUtil::getString(QStringLiteral("userPhone")).value_or(QString()).toStdString();
    MLog::d(QStringLiteral("创建店铺 ") + QString::fromStdString(JsonText::dump(createShopParam.toJson())));
    QCoro::connect(answerOf(ShopBindingService::createShop(createShopParam.toJson())), this,
                   [this](const HttpAnswer& answer) {
                       // Placed before the error check so that both outcomes end the loading.
                       // After an error the page stays open with the form unchanged, and the
                       // cashier can save again.
                       hideLoading();
                       if (answer.error) {
                           MLog::d(QStringLiteral("创建店铺失败 ") + answer.error->toString());
                           ToastMan::show(answer.error->message);
                           return;
                       }
                       MLog::d(QStringLiteral("创建店铺成功"));
                       // The shop list loads its shops again only when it gets this true.
                       Nav::back(QVariant(true));
                   });
}
