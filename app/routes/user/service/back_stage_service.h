#pragma once
// The shop's back office in the system browser.

#include <QString>
#include <QUrl>

#include <functional>

class BackStageService
{
public:
    // The route that logs the back office in by itself; cut off so that the
    // browser opens the back office's start page.
    static const QString kAutoLoginFragment;

    // The back office on the back end's host, ending in the automatic-login route.
    static QString getBackStageUrl();
    // Opens the back office's start page when the browser can take the address;
    // reports nothing either way.
    static void openBackStage();

    // Whether an address may be handed to the browser, and the hand-over
    // itself; tests replace the opener.
    static bool canLaunch(const QUrl& url);
    static std::function<bool(const QUrl&)> launcher;
};
