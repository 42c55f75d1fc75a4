#include "demo/MenuDemo.h"

#include "account/menu/KTSliderHeaderView.h"
#include "account/menu/KTSliderListController.h"
#include "account/profile/KTInfoController.h"
#include "account/service/KTSeverController.h"
#include "account/settings/KTHelpTableViewController.h"
#include "account/settings/KTShezhiViewController.h"
#include "account/settings/yijainViewController.h"
#include "app/AppDelegate.h"
#include "demo/DemoSteps.h"
#include "demo/DemoWallet.h"
#include "app/KTSliderController.h"
#include "common/account/KTAccountTool.h"
#include "common/widgets/KTShareView.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/NotificationCenter.h"
#include "platform/core/time/Timer.h"
#include "platform/media/library/ImagePickerController.h"
#include "platform/services/ChatViewController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/view/Window.h"

#include <QPointer>
#include <cstdio>
#include <functional>
#include <memory>

namespace MenuDemo {

namespace {

// Seconds a screen has to fill in (replies, pictures, the level bar's 3 s).
constexpr double kShowFor = 4.0;

// What a user does next on a screen an entry opened: `act`, then, once
// `ready` holds (or `wait` seconds later without one), a picture
// menu-<name>.png (none without a name).
struct Step {
    QString name;
    std::function<void()> act;
    std::function<bool()> ready;
    double wait = 2.0;
};

struct Entry {
    QString name; // of the picture: menu-<name>.png
    QString label;
    std::function<kit::View*(KTSliderListController*)> target;
    QList<Step> steps = {};
};

KTSliderController* slider()
{
    kit::Window* w = kit::Window::lastWindow();
    return w ? qobject_cast<KTSliderController*>(w->rootViewController()) : nullptr;
}

KTSliderListController* menu()
{
    KTSliderController* s = slider();
    return s ? qobject_cast<KTSliderListController*>(s->leftViewController()) : nullptr;
}

KTSliderHeaderView* header(KTSliderListController* m)
{
    const auto all = m->tableView()->findChildren<KTSliderHeaderView*>();
    for (KTSliderHeaderView* h : all)
        if (!h->isViewHidden())
            return h;
    return nullptr;
}

KTShareView* sharePanel()
{
    kit::Window* w = kit::Window::lastWindow();
    return w ? w->findChild<KTShareView*>() : nullptr;
}

// The screen on top of what the menu presented (of its navigation stack).
template<typename T>
T* topScreen()
{
    KTSliderController* s = slider();
    kit::ViewController* top = s ? s->presentedViewController() : nullptr;
    while (top && top->presentedViewController()
           && !qobject_cast<kit::AlertController*>(top->presentedViewController()))
        top = top->presentedViewController();
    if (kit::NavigationController* nav = top ? top->asNavigationController() : nullptr)
        top = nav->topViewController();
    return qobject_cast<T*>(top);
}

void tapCell(kit::TableView* table, int section, int row)
{
    if (kit::View* cell = table ? table->cellForRow(kit::IndexPath::forRow(row, section)) : nullptr)
        kit::Touch::tap(cell);
}

void answerAlert(const QString& action)
{
    if (kit::AlertController* alert = kit::AlertController::visibleAlert())
        alert->tapAction(action);
}

// A HUD message with this text fully shown.
bool messageShown(const QString& text)
{
    kit::Window* w = kit::Window::lastWindow();
    if (!w)
        return false;
    for (auto* hud : w->findChildren<kit::ProgressHUD*>())
        if (hud->isShowing() && hud->labelText() == text && hud->presentationAlpha() > 0.95)
            return true;
    return false;
}

// What the tap opened: the presented screen (the root of its navigation
// stack), the share panel, or the messages on screen; empty for nothing.
QString shown()
{
    KTSliderController* s = slider();
    if (!s)
        return {};
    if (kit::ViewController* top = s->presentedViewController()) {
        kit::NavigationController* nav = top->asNavigationController();
        kit::ViewController* root = nav && !nav->viewControllers().isEmpty() ? nav->viewControllers().first() : top;
        return QString::fromLatin1(root->metaObject()->className());
    }
    if (sharePanel())
        return QStringLiteral("KTShareView");
    QStringList messages;
    for (auto* hud : s->view()->window()->findChildren<kit::ProgressHUD*>())
        if (!hud->isViewHidden() && !hud->labelText().isEmpty())
            messages << hud->labelText();
    return messages.isEmpty() ? QString() : QStringLiteral("message \"%1\"").arg(messages.join(QLatin1Char('|')));
}

void save(const QString& path)
{
    kit::Window* w = kit::Window::lastWindow();
    if (w && !w->grab().save(path, "PNG"))
        std::printf("menu demo: could not write %s\n", qPrintable(path));
}

void say(const QString& line)
{
    std::printf("menu demo: %s\n", qPrintable(line));
    std::fflush(stdout);
}

void openMenu()
{
    KTSliderController* s = slider();
    if (s && !s->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

// Closes what the last entry opened, as its own back or close button would.
void goBack()
{
    if (KTShareView* panel = sharePanel()) {
        if (auto* close = panel->findChild<kit::View*>(QStringLiteral("close")))
            kit::Touch::tap(close);
        return;
    }
    KTSliderController* s = slider();
    if (s && s->presentedViewController()) {
        // Once the screen's own opening (or an alert's) has ended.
        s->afterTransition(kit::guard(s, [s] {
            if (s->presentedViewController())
                s->dismissViewController(true);
        }));
    }
}

struct Walk {
    QPointer<AppDelegate> delegate;
    QString folder;
    QList<Entry> entries;
    int next = 0;
    int opened = 0;
};

void step(std::shared_ptr<Walk> walk);
// Runs the entry's steps from `index`, then goes back and on to the next entry.
void runSteps(std::shared_ptr<Walk> walk, Entry entry, int index)
{
    if (!walk->delegate)
        return;
    if (index >= entry.steps.size()) {
        goBack();
        kit::Timer::singleShot(1.5, walk->delegate, [walk] { step(walk); });
        return;
    }
    const Step s = entry.steps.at(index);
    if (s.act)
        s.act();
    auto finish = [walk, entry, index, s] {
        if (!s.name.isEmpty()) {
            const QString file = QStringLiteral("menu-%1.png").arg(s.name);
            save(walk->folder + QLatin1Char('/') + file);
            say(QStringLiteral("%1: %2 (%3)").arg(entry.label, s.name, file));
        }
        runSteps(walk, entry, index + 1);
    };
    if (!s.ready) {
        kit::Timer::singleShot(s.wait, walk->delegate, finish);
        return;
    }
    // Looked for often, as a message shows for less than a second.
    DemoSteps::waitFor(walk->delegate, entry.label, s.ready, finish, 8.0);
}

// Opens the menu (as the shell's menu button does), taps the entry, and
// after a while saves what opened and goes back.
void tapEntry(std::shared_ptr<Walk> walk, const Entry& entry)
{
    openMenu();
    kit::Timer::singleShot(1.0, walk->delegate, [walk, entry] {
        KTSliderListController* m = menu();
        kit::View* target = m ? entry.target(m) : nullptr;
        if (!target || target->isViewHidden()) {
            say(QStringLiteral("%1 -> no such entry on the menu").arg(entry.label));
            step(walk);
            return;
        }
        kit::Touch::tap(target);
        kit::Timer::singleShot(kShowFor, walk->delegate, [walk, entry] {
            const QString what = shown();
            const QString file = QStringLiteral("menu-%1.png").arg(entry.name);
            save(walk->folder + QLatin1Char('/') + file);
            // A screen or the share panel; a message alone is no screen.
            if (!what.isEmpty() && !what.startsWith(QLatin1String("message")))
                ++walk->opened;
            say(QStringLiteral("%1 -> %2 (%3)").arg(entry.label, what.isEmpty() ? QStringLiteral("nothing") : what, file));
            runSteps(walk, entry, 0);
        });
    });
}

void step(std::shared_ptr<Walk> walk)
{
    if (!walk->delegate)
        return;
    if (walk->next >= walk->entries.size()) {
        say(QStringLiteral("done, %1 of %2 entries opened a screen").arg(walk->opened).arg(walk->entries.size()));
        return;
    }
    const Entry entry = walk->entries.at(walk->next++);
    if (walk->next != 2) {
        tapEntry(walk, entry);
        return;
    }
    // The login button shows only to a guest: after it the sample user signs
    // in, and the menu shows the account when it opens again.
    DemoWallet::signInSampleUser();
    if (KTSliderController* s = slider(); s && s->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
    kit::Timer::singleShot(2.5, walk->delegate, [walk, entry] {
        if (const auto account = KTAccountTool::account())
            say(QStringLiteral("signed in as %1 (type %2)").arg(account->username, account->type));
        tapEntry(walk, entry);
    });
}

} // namespace

void schedule(AppDelegate* delegate)
{
    const QString folder = qEnvironmentVariable("VELTORA_DEMO_MENU");
    if (folder.isEmpty())
        return;
    bool ok = false;
    double start = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || start < 0)
        start = 3.0;
    auto row = [](int i) {
        return [i](KTSliderListController* m) -> kit::View* {
            return m->tableView()->cellForRow(kit::IndexPath::forRow(i, 0));
        };
    };
    auto walk = std::make_shared<Walk>();
    walk->delegate = delegate;
    walk->folder = folder;
    walk->entries = {
        {"login", "登录 (header, a guest)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->loginButton() : nullptr;
         }},
        {"wallet", "我的账户", row(0)},
        {"sign-in", "活动中心", row(1)},
        {"level", "我的等级", row(2)},
        {"share", "分享APP", row(3)},
        {"open-account", "开户", row(4)},
        {"settings", "设置", [](KTSliderListController* m) -> kit::View* { return m->settingButton(); },
         {
             // Help, and from there a feedback that is sent: its success message.
             {"help", [] {
                  if (auto* s = topScreen<KTShezhiViewController>())
                      tapCell(s->tableView(), 2, 0);
              }, {}, 3.0},
             {{}, [] {
                  if (auto* h = topScreen<KTHelpTableViewController>())
                      kit::Touch::tap(h->yiJianButton());
              }, {}, 1.5},
             {"feedback-sent", [] {
                  if (auto* f = topScreen<yijainViewController>()) {
                      f->setText(QStringLiteral("希望多讲讲期货的入门课程"));
                      kit::Touch::tap(f->submitButton());
                  }
              }, [] { return messageShown(QStringLiteral("意见反馈成功")); }},
             {{}, {}, {}, 1.5},
         }},
        {"service", "客服", [](KTSliderListController* m) -> kit::View* { return m->severButton(); },
         {
             // A message with an emoji, under today's date.
             {"service-sent", [] {
                  auto* sever = topScreen<KTSeverController>();
                  kit::ChatViewController* chat = sever ? sever->chatViewController() : nullptr;
                  auto* input = chat ? chat->view()->findChild<kit::TextField*>() : nullptr;
                  if (!input)
                      return;
                  input->setText(QStringLiteral("请问今天的直播几点开始？😀"));
                  chat->sendInput();
              }, {}, 3.0},
         }},
        {"profile", "编辑资料 (header)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->editingInfo() : nullptr;
         },
         {
             // A new nickname, then the photo library of the avatar row.
             {{}, [] {
                  if (auto* info = topScreen<KTInfoController>())
                      tapCell(info->tableView(), 0, 1);
              }, {}, 1.0},
             {"profile-edited", [] {
                  kit::AlertController* alert = kit::AlertController::visibleAlert();
                  if (!alert || alert->textFields().isEmpty())
                      return;
                  alert->textFields().first()->setText(QStringLiteral("理财新手"));
                  alert->tapAction(QStringLiteral("确定"));
              }, {}, 3.0},
             {{}, [] {
                  if (auto* info = topScreen<KTInfoController>())
                      tapCell(info->tableView(), 0, 0);
              }, {}, 1.0},
             {"picker", [] { answerAlert(QStringLiteral("从相册中选择")); }, {}, 3.0},
             {{}, [] {
                  if (auto* picker = topScreen<kit::ImagePickerController>())
                      picker->cancel();
              }, {}, 1.5},
         }},
        {"live", "我要直播 (header)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->liveButton() : nullptr;
         }},
    };
    kit::Timer::singleShot(start, delegate, [walk] {
        openMenu();
        kit::Timer::singleShot(1.0, walk->delegate, [walk] {
            save(walk->folder + QStringLiteral("/menu.png"));
            step(walk);
        });
    });
}

} // namespace MenuDemo
