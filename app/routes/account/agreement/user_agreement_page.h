#pragma once
// The user agreement and privacy policy: the back end's terms document, fetched
// once per opening and shown as rich text under the title bar. While the text
// has not come (or never comes) the area under the title bar stays empty.
#include "routes/base/base_title_page.h"

#include <functional>
#include <qcoro/qcorotask.h>

class UserAgreementPage : public BaseTitlePage
{
    Q_OBJECT
public:
    explicit UserAgreementPage(QWidget* parent = nullptr);
    BaseWidgetState* getState() override;

    // Opens a new agreement page on the window's page stack.
    static void showUserAgreement();
};

class _UserAgreementPageState : public BaseTitlePageState
{
    Q_OBJECT
public:
    // Empty until the document has come.
    QString htmlText;
    // Rebuilds the content area alone; handed over by the area when it is built.
    std::function<void()> rebuildContent;

    void initState() override;
    QString buildTitleString() override;
    QColor titleBarBackgroundColor() const override { return Qt::white; }
    QColor customContentBackgroundColor() const override { return Qt::white; }
    QWidget* buildContentWidget(QWidget* context) override;

    void _getHtmlText();

private:
    QWidget* buildDocument();
};
