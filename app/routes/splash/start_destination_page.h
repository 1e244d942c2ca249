// Where the start leads: the main page, and the login page. Until the login
// pages are there, a plain page that names where the start arrived stands in
// for the login page.
#ifndef ZARVEK_START_DESTINATION_PAGE_H
#define ZARVEK_START_DESTINATION_PAGE_H

#include "routes/base/base_no_title_page.h"
#include "routes/main/main_page.h"

// Route names of the application frame; the login route's name is the one the
// main page returns to when a session ends.
inline const QString kMainRouteName = QStringLiteral("/main");
inline const QString& loginRouteName()
{
    return MainPage::kLoginRouteName;
}

QWidget* createLoginPage();
QWidget* createMainPage();

class StartDestinationPage : public BaseNoTitlePage
{
    Q_OBJECT
public:
    // `name`: the page's object name; `titleKey`: the text it shows.
    StartDestinationPage(QString name, QString titleKey);
    BaseWidgetState* getState() override;

    const QString& titleKey() const { return m_titleKey; }

private:
    QString m_titleKey;
};

#endif
