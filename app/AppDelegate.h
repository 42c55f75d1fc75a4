#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace kit {
class Window;
}
class KTGuestAccount;

// The application delegate: decides between the stored account and a guest
// account before it builds the one window, starts the platform components,
// and passes on the application's life-cycle events and incoming URLs.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The application's own window; empty until loginMainWindow has run.
    kit::Window* window() const { return window_.get(); }

    bool applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions = {});
    // Builds and shows the window, then starts the components that need it.
    virtual void loginMainWindow();
    void umLogin();
    void umStatic();

    void applicationDidReceiveMemoryWarning();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillResignActive() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}
    bool applicationOpenURLSourceApplicationAnnotation(const QUrl& url,
                                                       const QString& sourceApplication = {},
                                                       const QVariant& annotation = {});

    // After a failed guest-account request the next attempt is scheduled 2 s
    // later, then 4, 8, ... up to a minute: the delay of the one scheduled.
    double guestRetryDelay() const;
    bool isRetryingGuestAccount() const;
    // However slowly the first guest reply comes, the window is built this
    // long after launch (kit clock), as after a failed request: the user is
    // told, and the request goes on.
    static constexpr double kWindowWait = 3.0;
    // The longest the first window's requests wait for its first paint.
    static constexpr double kFirstPaintWait = 1.0;
    // Said when a stored file that could not be read has been set aside.
    static constexpr const char* kStoredFileSetAside = "本地数据文件已损坏，已另存备份";
    // Said instead when one of them could not be set aside: it stays as it
    // was found, and nothing is saved over it.
    static constexpr const char* kStoredFileKept = "本地数据文件已损坏，无法另存备份";

    // Posted (no object) when the system runs low on memory; the image cache
    // empties its memory and cancels its downloads on it.
    static const char* const MemoryWarningNotification;

private:
    void requestGuestAccount();
    // The window without an account: built, and the user told.
    void showWindowWithoutAccount();

    std::unique_ptr<kit::Window> window_;
    QPointer<KTGuestAccount> guest_;
};
