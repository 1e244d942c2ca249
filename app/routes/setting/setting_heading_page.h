#pragma once
// The plain pages of the settings hub's right pane: a heading band 80 design
// units high over the page's grey body. `SettingHeadingPage` stands for an
// item whose settings are not part of the program yet; `FaceRecognitionPage`
// (behind a hidden item) adds one empty white card.

#include "routes/base/base_no_title_page.h"

#include <QString>

class QScrollArea;

class SettingHeadingPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    explicit SettingHeadingPage(QString titleKey, bool withEmptyCard = false, QWidget* parent = nullptr)
        : BaseNoTitlePage(parent), titleKey(std::move(titleKey)), withEmptyCard(withEmptyCard)
    {
        setObjectName("SettingHeadingPage");
    }
    BaseWidgetState* getState() override;

    // The heading band of the hub's pages, in the title's colour.
    static QWidget* headingBand(const QString& text);
    // A white card with rounded corners, styled by its object name.
    static QWidget* whiteCard(const QString& objectName);
    // A frameless scroll area over `content` through which the page's background shows.
    static QScrollArea* clearScrollArea(QWidget* content);
    // The same, keeping the place the cashier scrolled to across redraws of
    // the page: *scrollY (owned by the page's state, alive as long as owner)
    // follows the bar and is restored once the new content is tall enough.
    static QScrollArea* clearScrollArea(QWidget* content, QObject* owner, int* scrollY);

    const QString titleKey;
    const bool withEmptyCard;
};

class _SettingHeadingPageState : public BaseNoTitlePageState
{
    Q_OBJECT
public:
    QWidget* buildContentWidget(QWidget* context) override;
};

class FaceRecognitionPage : public SettingHeadingPage
{
    Q_OBJECT
public:
    explicit FaceRecognitionPage(QWidget* parent = nullptr)
        : SettingHeadingPage(QStringLiteral("str_renlianshibie"), true, parent)
    {
        setObjectName("FaceRecognitionPage");
    }
};
