#include "account/service/KTSeverController.h"

#include "common/widgets/JXBarButtonItem.h"
#include "common/account/KTAccount.h"
#include "common/account/KTAccountTool.h"
#include "platform/services/Analytics.h"
#include "platform/services/ChatViewController.h"
#include "platform/services/Messaging.h"
#include "platform/ui/view/NavigationItem.h"
#include "platform/ui/view/View.h"

#include <QDebug>

KTSeverController::KTSeverController(QObject* parent) : kit::ViewController(parent) {}

void KTSeverController::viewDidLoad()
{
    setupView();
    setupBack();
    login();
    chatView();
}

void KTSeverController::viewWillAppear(bool)
{
    kit::Analytics::beginPageView(QString::fromLatin1(kPageName));
}

void KTSeverController::viewWillDisappear(bool)
{
    kit::Analytics::endPageView(QString::fromLatin1(kPageName));
}

void KTSeverController::setupView()
{
    view()->setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("客服"));
}

void KTSeverController::setupBack()
{
    navigationItem()->setLeftBarButtonItem(JXBarButtonItem::itemWithImageName(
        QStringLiteral("navigative_back"), QStringLiteral("navigative_back"), this, [this] { back(); }));
}

// Pushed onto the wallet's stack, this dismisses the wallet's whole
// presentation with it.
void KTSeverController::back() { dismissViewController(true); }

void KTSeverController::login()
{
    const auto account = KTAccountTool::account();
    const QString user = account ? account->emcid : QString();
    const QString password = account ? account->emcpwd : QString();
    // The answer comes later on the main thread; the screen never waits for it.
    kit::Messaging::login(user, password, [](std::optional<kit::Messaging::Error> error) {
        if (!error)
            qDebug().noquote() << "登录成功";
    }, this);
}

void KTSeverController::chatView()
{
    auto* chat = new kit::ChatViewController(kit::Messaging::client(), QString::fromLatin1(kServiceAccount),
                                             kit::ChatViewController::ConversationType::Chat);
    chat->setDataSource(this);
    addChildViewController(chat);
    // The chat fills this screen's own area (below the navigation bar), so
    // its input bar stays on screen; it follows this screen's size.
    chat->view()->setFrame(view()->bounds());
    view()->addSubview(chat->view());
    connect(view(), &kit::View::frameChanged, chat, [this] {
        if (chat_)
            chat_->view()->setFrame(view()->bounds());
    });
    chat_ = chat;
}
