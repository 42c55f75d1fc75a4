/*
 * Walks the side menu as a user would when VELTORA_DEMO_MENU names a folder. After the start delay
 * it opens the menu and saves it. Then, for each Entry in order, it waits until the menu stands
 * alone, opens it, taps the entry's view, waits for the opened screen to fill in, saves a picture,
 * runs the entry's own Steps and closes what was opened. One shared Walk carries the folder, the
 * entries, the index of the next entry and the count of entries that opened, through callbacks
 * that all go through DemoSteps::waitFor. Unlike DemoSteps::run, a screen that never comes ends
 * only its own entry, and the walk moves on to the next one.
 */
#include "demo/MenuDemo.h"

#include "account/menu/KTSliderHeaderView.h"
#include "account/menu/KTSliderListController.h"
#include "account/profile/KTAttestationViewController.h"
#include "account/profile/KTInfoController.h"
#include "account/login/KTLoginController.h"
#include "account/rewards/KTDengjiViewController.h"
#include "account/rewards/KTQianDaoViewController.h"
#include "account/settings/KTShezhiTableViewCell.h"
#include "account/wallet/KTBuyController.h"
#include "account/service/KTSeverController.h"
#include "account/settings/KTHelpTableViewController.h"
#include "account/settings/KTShezhiViewController.h"
#include "account/settings/yijainViewController.h"
#include "app/AppDelegate.h"
#include "demo/DemoSteps.h"
#include "demo/DemoWallet.h"
#include "app/KTSliderController.h"
#include "common/account/KTAccountTool.h"
#include "common/widgets/KTShareButton.h"
#include "common/widgets/KTShareView.h"
#include "common/widgets/LXGradientProcessView.h"
#include "common/widgets/RWHeaderClickView.h"
#include "content/home/KTKaiHuViewController.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/NotificationCenter.h"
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

#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace MenuDemo {

namespace {

// What a user does next on a screen an entry opened: `act`, then, once what
// it brings about (`what`) shows (`ready`), a picture menu-<name>.png (none
// without a name).
struct Step {
    // Empty for a step that takes no picture; runSteps checks this before saving.
    QString name;
    // Runs before the wait starts, so ready checks what this act brought about.
    std::function<void()> act;
    QString what;
    std::function<bool()> ready;
};

struct Entry {
    QString name; // of the picture: menu-<name>.png
    QString label;
    // Picks the view to tap from the open menu; a null or hidden view skips the entry.
    std::function<kit::View*(KTSliderListController*)> target;
    std::function<bool()> shows; // the screen it opens, filled in
    QList<Step> steps = {};
};

// Null unless the last window's root is the slider shell.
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

// The first header view that is not hidden, in findChildren order; null when every one is hidden.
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
    // Searches the whole window, so the panel counts as shown wherever it was added.
    kit::Window* w = kit::Window::lastWindow();
    return w ? w->findChild<KTShareView*>() : nullptr;
}

// The screen on top of what the menu presented (of its navigation stack).
template<typename T>
T* topScreen()
{
    KTSliderController* s = slider();
    kit::ViewController* top = s ? s->presentedViewController() : nullptr;
    // Follows the chain of presented screens but stops below an alert. With a navigation stack of
    // settings and then help, and an alert over it, the result is still the help screen.
    while (top && top->presentedViewController()
           && !qobject_cast<kit::AlertController*>(top->presentedViewController()))
        top = top->presentedViewController();
    // A navigation controller is replaced by its top screen, so T is matched against the visible
    // page.
    if (kit::NavigationController* nav = top ? top->asNavigationController() : nullptr)
        top = nav->topViewController();
    return qobject_cast<T*>(top);
}

// The same, once it is on screen and no opening or closing is under way.
template<typename T>
T* atRest()
{
    T* screen = topScreen<T>();
    // Null until the screen has appeared and neither it nor its navigation stack is moving, so a
    // check never passes mid-animation.
    if (!screen || !screen->isAppeared() || screen->isTransitioning())
        return nullptr;
    kit::NavigationController* nav = screen->navigationController();
    return nav && nav->isTransitioning() ? nullptr : screen;
}

// An alert (or action sheet) on screen, at rest.
kit::AlertController* alertAtRest()
{
    kit::AlertController* alert = kit::AlertController::visibleAlert();
    return alert && alert->isAppeared() && !alert->isTransitioning() ? alert : nullptr;
}

kit::View* cellAt(kit::TableView* table, int section, int row)
{
    // IndexPath takes the row first and the section second, the reverse of this function's
    // argument order.
    return table ? table->cellForRow(kit::IndexPath::forRow(row, section)) : nullptr;
}

void tapCell(kit::TableView* table, int section, int row)
{
    // Does nothing when the cell is not there.
    if (kit::View* cell = cellAt(table, section, row))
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
    // An alpha above 0.95 means the fade-in is about over, so a picture shows the text in full.
    for (auto* hud : w->findChildren<kit::ProgressHUD*>())
        if (hud->isShowing() && hud->labelText() == text && hud->presentationAlpha() > 0.95)
            return true;
    return false;
}

// Any HUD still on screen (shown, or fading out).
bool anyMessage()
{
    kit::Window* w = kit::Window::lastWindow();
    if (!w)
        return false;
    const auto huds = w->findChildren<kit::ProgressHUD*>();
    return std::any_of(huds.begin(), huds.end(), [](kit::ProgressHUD* hud) {
        // Alpha above 0.01 still counts a HUD that is fading out, so the next entry waits until it
        // has fully left.
        return !hud->isViewHidden() && (hud->isShowing() || hud->presentationAlpha() > 0.01);
    });
}

// Nothing opened over the menu, no message left, nothing moving.
bool menuAlone()
{
    KTSliderController* s = slider();
    // Each test covers one way the previous entry can still be on screen: a presented screen, the
    // share panel, a message, or the shell moving.
    return s && !s->presentedViewController() && !s->isTransitioning() && !s->isAnimating() && !sharePanel()
           && !anyMessage();
}

bool menuOpenAtRest()
{
    KTSliderController* s = slider();
    // Open and no longer sliding; menu() also has to exist for the entry to be found.
    return s && s->isLeftOpen() && !s->isAnimating() && menu();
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
        // Names the root of a presented navigation stack, not its top, so the log shows which
        // screen the entry opened.
        kit::ViewController* root = nav && !nav->viewControllers().isEmpty() ? nav->viewControllers().first() : top;
        return QString::fromLatin1(root->metaObject()->className());
    }
    if (sharePanel())
        return QStringLiteral("KTShareView");
    QStringList messages;
    // Every visible HUD with text counts; several are joined with '|'.
    for (auto* hud : s->view()->window()->findChildren<kit::ProgressHUD*>())
        if (!hud->isViewHidden() && !hud->labelText().isEmpty())
            messages << hud->labelText();
    return messages.isEmpty() ? QString() : QStringLiteral("message \"%1\"").arg(messages.join(QLatin1Char('|')));
}

QString shownOrNothing()
{
    const QString what = shown();
    return what.isEmpty() ? QStringLiteral("nothing") : what;
}

void save(const QString& path)
{
    kit::Window* w = kit::Window::lastWindow();
    // Only a failed write is printed; with no window nothing happens.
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
    // The same notification also closes an open menu (step uses it that way), so it is posted only
    // when the menu is closed.
    if (s && !s->isLeftOpen())
        kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
}

// Closes what the last entry opened, as its own back or close button would.
void goBack()
{
    if (KTShareView* panel = sharePanel()) {
        // The share panel is closed through its child view named close; without that child it
        // stays open, and the next menuAlone wait times out.
        if (auto* close = panel->findChild<kit::View*>(QStringLiteral("close")))
            kit::Touch::tap(close);
        return;
    }
    KTSliderController* s = slider();
    if (s && s->presentedViewController()) {
        // Once the screen's own opening (or an alert's) has ended.
        s->afterTransition(kit::guard(s, [s] {
            // Checked again at the callback, because the screen may already have gone by the time
            // the transition ends.
            if (s->presentedViewController())
                s->dismissViewController(true);
        }));
    }
}

struct Walk {
    // Held weakly: once the delegate is gone, step and runSteps stop and the walk ends without a
    // word.
    QPointer<AppDelegate> delegate;
    QString folder;
    QList<Entry> entries;
    // Index of the next entry to take. step increments it before acting, so it is one past the
    // entry in hand.
    int next = 0;
    // Counts only the entries whose shows check held.
    int opened = 0;
};

// Declared ahead, because leave, runSteps and tapEntry call back into it.
void step(std::shared_ptr<Walk> walk);

// Closes what the entry opened and goes on to the next entry.
void leave(std::shared_ptr<Walk> walk)
{
    goBack();
    // goBack may only schedule the dismissal; step's wait for menuAlone covers the time until it
    // is done.
    step(walk);
}

// Runs the entry's steps from `index`, then goes back and on to the next
// entry; a step whose screen does not come ends the entry there.
void runSteps(std::shared_ptr<Walk> walk, Entry entry, int index)
{
    if (!walk->delegate)
        return;
    if (index >= entry.steps.size()) {
        leave(walk);
        return;
    }
    // Copied, because the callbacks below keep the step after entry.steps goes out of scope.
    const Step s = entry.steps.at(index);
    if (s.act)
        s.act();
    DemoSteps::waitFor(
        walk->delegate, entry.label + QStringLiteral(": ") + s.what, s.ready,
        [walk, entry, index, s] {
            // A step without a name advances without a picture.
            if (!s.name.isEmpty()) {
                const QString file = QStringLiteral("menu-%1.png").arg(s.name);
                save(walk->folder + QLatin1Char('/') + file);
                say(QStringLiteral("%1: %2 (%3)").arg(entry.label, s.name, file));
            }
            runSteps(walk, entry, index + 1);
        },
        DemoSteps::kTimeout,
        [walk, entry, s] {
            // A step whose screen never shows ends only this entry: the remaining steps are
            // skipped, but the walk goes on.
            say(QStringLiteral("%1: %2 did not show; on screen: %3").arg(entry.label, s.what, shownOrNothing()));
            leave(walk);
        });
}

// Opens the menu (as the shell's menu button does), taps the entry, and once
// what it opened has filled in saves it, runs the entry's steps and goes back.
void tapEntry(std::shared_ptr<Walk> walk, const Entry& entry)
{
    openMenu();
    // The menu must be at rest before the tap, or the target cell may still be moving.
    DemoSteps::waitFor(walk->delegate, QStringLiteral("the menu open"), menuOpenAtRest, [walk, entry] {
        KTSliderListController* m = menu();
        kit::View* target = m ? entry.target(m) : nullptr;
        // A missing or hidden entry (for example a header button that the current header lacks)
        // goes straight on to the next entry and does not count as opened.
        if (!target || target->isViewHidden()) {
            say(QStringLiteral("%1 -> no such entry on the menu").arg(entry.label));
            step(walk);
            return;
        }
        kit::Touch::tap(target);
        DemoSteps::waitFor(
            walk->delegate, entry.label + QStringLiteral(" filled in"), entry.shows,
            [walk, entry] {
                const QString file = QStringLiteral("menu-%1.png").arg(entry.name);
                save(walk->folder + QLatin1Char('/') + file);
                // Counted only here, after shows held, so the final count reports screens that
                // filled in.
                ++walk->opened;
                say(QStringLiteral("%1 -> %2 (%3)").arg(entry.label, shownOrNothing(), file));
                runSteps(walk, entry, 0);
            },
            DemoSteps::kTimeout,
            [walk, entry] {
                // The screen came up short or not at all: no picture, the entry's steps are
                // skipped, and whatever is open is closed.
                say(QStringLiteral("%1 -> %2, not filled in: no picture").arg(entry.label, shownOrNothing()));
                leave(walk);
            });
    });
}

void step(std::shared_ptr<Walk> walk)
{
    if (!walk->delegate)
        return;
    // Each entry starts from the menu alone, as a user would find it after
    // going back.
    DemoSteps::waitFor(walk->delegate, QStringLiteral("the menu alone again"), menuAlone, [walk] {
        // Every entry handled; the final line reports how many of them opened a screen.
        if (walk->next >= walk->entries.size()) {
            say(QStringLiteral("done, %1 of %2 entries opened a screen").arg(walk->opened).arg(walk->entries.size()));
            return;
        }
        const Entry entry = walk->entries.at(walk->next++);
        // next equals 2 only for the second entry, because the increment happened above. The first
        // pass gives 1 and taps the login entry; the second gives 2, signs in first and then taps
        // the wallet entry.
        if (walk->next != 2) {
            tapEntry(walk, entry);
            return;
        }
        // The login button shows only to a guest: after it the sample user
        // signs in, and the menu shows the account when it opens again.
        DemoWallet::signInSampleUser();
        // The same notification closes the open menu, so it reopens later with the signed-in
        // header.
        if (KTSliderController* s = slider(); s && s->isLeftOpen())
            kit::NotificationCenter::defaultCenter().post("SLIDERNOTI");
        DemoSteps::waitFor(
            walk->delegate, QStringLiteral("the sample user signed in, the menu closed"),
            [] {
                KTSliderController* s = slider();
                const auto account = KTAccountTool::account();
                // Waits both for the stored account of type "2", which DemoScreenshots also
                // checks, and for the menu to be closed and still.
                return account && account->type == QStringLiteral("2") && s && !s->isLeftOpen() && !s->isAnimating();
            },
            [walk, entry] {
                if (const auto account = KTAccountTool::account())
                    say(QStringLiteral("signed in as %1 (type %2)").arg(account->username, account->type));
                tapEntry(walk, entry);
            });
    });
}

// What each screen shows once it has filled in.

bool walletShows()
{
    KTBuyController* w = atRest<KTBuyController>();
    // Row 2 must be loaded as well as the balance text, matching what the wallet walk taps.
    return w && w->priceLabel() && !w->priceLabel()->text().isEmpty() && cellAt(w->tableView(), 0, 2);
}

// The week as the service counts it: only today's day takes a tap (before
// the reply every day does).
bool signInShows()
{
    KTQianDaoViewController* q = atRest<KTQianDaoViewController>();
    if (!q || !q->clickView())
        return false;
    int takers = 0;
    // Counts which of the seven day buttons accept touches. Seven takers fails the check; one, or
    // none, passes it.
    for (int i = 0; i < 7; ++i)
        if (kit::Button* b = q->clickView()->button(i); b && b->isUserInteractionEnabled())
            ++takers;
    return takers <= 1;
}

// The level bar filled to the level's share, its count done.
bool levelShows()
{
    KTDengjiViewController* d = atRest<KTDengjiViewController>();
    LXGradientProcessView* bar = d ? d->processView() : nullptr;
    if (!bar)
        return false;
    // The bar's expected fill width. A track 200 wide at percent 35 gives 70, and the fill must be
    // within 0.5 of it.
    const double full = bar->trackRect().width() * bar->percent() / 100;
    // The count must have reached the percent and the number mark must have stopped moving.
    return bar->numberPercent() >= bar->percent() && std::abs(bar->fillRect().width() - full) < 0.5
           && bar->numberMark()->presentationFrame() == bar->numberMark()->frame();
}

// The share targets fallen into place.
bool shareShows()
{
    KTShareView* panel = sharePanel();
    const QList<KTShareButton*> buttons = panel ? panel->buttons() : QList<KTShareButton*>{};
    return !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](KTShareButton* b) {
        // A button above the top edge, or still animating, has not fallen into place yet.
        return b->frame().top() >= 0 && b->presentationFrame() == b->frame();
    });
}

bool openAccountShows()
{
    KTKaiHuViewController* k = atRest<KTKaiHuViewController>();
    // Filled in once the page's picture has an image.
    return k && k->pictureView() && !k->pictureView()->image().isNull();
}

bool settingsShow()
{
    KTShezhiViewController* s = atRest<KTShezhiViewController>();
    return s && cellAt(s->tableView(), 0, 0);
}

kit::ChatViewController* serviceChat()
{
    KTSeverController* sever = atRest<KTSeverController>();
    kit::ChatViewController* chat = sever ? sever->chatViewController() : nullptr;
    // Null until the chat's view has loaded, so the checks below never force it to load.
    return chat && chat->isViewLoaded() ? chat : nullptr;
}

// The chat connected (no connection strip).
bool serviceShows()
{
    kit::ChatViewController* chat = serviceChat();
    return chat && chat->stripText().isEmpty();
}

bool profileShows()
{
    KTInfoController* info = atRest<KTInfoController>();
    return info && cellAt(info->tableView(), 0, 0);
}

bool liveShows()
{
    KTAttestationViewController* a = atRest<KTAttestationViewController>();
    return a && a->pictureView() && !a->pictureView()->image().isNull();
}

// Used both to type the message and to find it again among the chat's messages.
const QString kServiceText = QStringLiteral("请问今天的直播几点开始？😀");
const QString kNickName = QStringLiteral("理财新手");

// Our message taken by the server, the service's answer after it, and the
// list at rest at its end.
bool serviceAnswered()
{
    kit::ChatViewController* chat = serviceChat();
    // Waits for any scroll animation to end, so the picture shows the list at rest.
    if (!chat || chat->tableView()->isScrollAnimating())
        return false;
    const QList<kit::MessagingMessage> messages = chat->messages();
    bool sent = false;
    // Only an incoming message after our own sent message counts. Incoming messages that came
    // earlier do not.
    for (const kit::MessagingMessage& m : messages) {
        if (m.outgoing && m.text == kServiceText && m.status == kit::MessagingMessage::Status::Sent)
            sent = true;
        else if (sent && !m.outgoing)
            return true;
    }
    return false;
}

bool nickNameShown()
{
    KTInfoController* info = atRest<KTInfoController>();
    // The nickname sits in row 1 of section 0; any alert still up means the edit is not finished.
    auto* row = info ? qobject_cast<KTShezhiTableViewCell*>(cellAt(info->tableView(), 0, 1)) : nullptr;
    return row && !kit::AlertController::visibleAlert() && row->nickName() == kNickName;
}

} // namespace

void schedule(AppDelegate* delegate)
{
    const QString folder = qEnvironmentVariable("VELTORA_DEMO_MENU");
    if (folder.isEmpty())
        return;
    bool ok = false;
    // Uses the same delay variable as the screenshots, defaulting to 3 seconds when it is missing,
    // unreadable or negative.
    double start = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    if (!ok || start < 0)
        start = 3.0;
    auto row = [](int i) {
        // Each entry gets a picker for row i of section 0 of the menu table, read only when the
        // menu is open.
        return [i](KTSliderListController* m) -> kit::View* {
            return m->tableView()->cellForRow(kit::IndexPath::forRow(i, 0));
        };
    };
    auto walk = std::make_shared<Walk>();
    walk->delegate = delegate;
    walk->folder = folder;
    // The order matters: login must stay first, because step signs in the sample user just before
    // the second entry.
    walk->entries = {
        {"login", "登录 (header, a guest)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->loginButton() : nullptr;
         }, [] { return atRest<KTLoginController>() != nullptr; }},
        {"wallet", "我的账户", row(0), walletShows},
        {"sign-in", "活动中心", row(1), signInShows},
        {"level", "我的等级", row(2), levelShows},
        {"share", "分享APP", row(3), shareShows},
        {"open-account", "开户", row(4), openAccountShows},
        {"settings", "设置", [](KTSliderListController* m) -> kit::View* { return m->settingButton(); }, settingsShow,
         {
             // Help, and from there a feedback that is sent: its success message.
             {"help", [] {
                  // Help is section 2, row 0 of the settings table.
                  if (auto* s = topScreen<KTShezhiViewController>())
                      tapCell(s->tableView(), 2, 0);
              }, "the help page's questions", [] {
                  KTHelpTableViewController* h = atRest<KTHelpTableViewController>();
                  return h && !h->items().isEmpty() && cellAt(h->tableView(), 0, 0);
              }},
             {{}, [] {
                  if (auto* h = topScreen<KTHelpTableViewController>())
                      kit::Touch::tap(h->yiJianButton());
              }, "the feedback page", [] { return atRest<yijainViewController>() != nullptr; }},
             {"feedback-sent", [] {
                  if (auto* f = topScreen<yijainViewController>()) {
                      f->setText(QStringLiteral("希望多讲讲期货的入门课程"));
                      kit::Touch::tap(f->submitButton());
                  }
              }, "the message \"意见反馈成功\"", [] { return messageShown(QStringLiteral("意见反馈成功")); }},
         }},
        {"service", "客服", [](KTSliderListController* m) -> kit::View* { return m->severButton(); }, serviceShows,
         {
             // A message with an emoji, under today's date, and the answer.
             {"service-sent", [] {
                  kit::ChatViewController* chat = serviceChat();
                  auto* input = chat ? chat->view()->findChild<kit::TextField*>() : nullptr;
                  if (!input)
                      return;
                  // The text is set and then sent through the chat's own send path, the same as
                  // the send button.
                  input->setText(kServiceText);
                  chat->sendInput();
              }, "the message sent and the service's answer", serviceAnswered},
         }},
        {"profile", "编辑资料 (header)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->editingInfo() : nullptr;
         }, profileShows,
         {
             // A new nickname, then the photo library of the avatar row.
             {{}, [] {
                  // Tapping the nickname row brings up an alert with a text field.
                  if (auto* info = topScreen<KTInfoController>())
                      tapCell(info->tableView(), 0, 1);
              }, "the nickname's box", [] {
                  kit::AlertController* alert = alertAtRest();
                  return alert && !alert->textFields().isEmpty();
              }},
             {"profile-edited", [] {
                  kit::AlertController* alert = kit::AlertController::visibleAlert();
                  if (!alert || alert->textFields().isEmpty())
                      return;
                  // Fills the alert's first text field and confirms it; nickNameShown then waits
                  // for the row to show the new name.
                  alert->textFields().first()->setText(kNickName);
                  alert->tapAction(QStringLiteral("确定"));
              }, "the new nickname in the profile", nickNameShown},
             {{}, [] {
                  if (auto* info = topScreen<KTInfoController>())
                      tapCell(info->tableView(), 0, 0);
              }, "the avatar's choices", [] {
                  kit::AlertController* alert = alertAtRest();
                  return alert && alert->buttonForAction(QStringLiteral("从相册中选择"));
              }},
             {"picker", [] { answerAlert(QStringLiteral("从相册中选择")); }, "the photo library", [] {
                  kit::ImagePickerController* picker = atRest<kit::ImagePickerController>();
                  return picker && picker->libraryView() && !picker->libraryView()->isViewHidden();
              }},
             {{}, [] {
                  // Cancelling must return to the profile with no picker and no alert left, so
                  // that goBack then dismisses the profile itself.
                  if (auto* picker = topScreen<kit::ImagePickerController>())
                      picker->cancel();
              }, "the profile again", [] {
                  return atRest<KTInfoController>() && !topScreen<kit::ImagePickerController>()
                         && !kit::AlertController::visibleAlert();
              }},
         }},
        {"live", "我要直播 (header)", [](KTSliderListController* m) -> kit::View* {
             KTSliderHeaderView* h = header(m);
             return h ? h->liveButton() : nullptr;
         }, liveShows},
    };
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    DemoSteps::waitFor(
        delegate, QStringLiteral("the home screen"),
        [started, start] { return started->elapsed() >= qint64(start * 1000) && slider() && menu(); },
        [walk] {
            openMenu();
            DemoSteps::waitFor(
                walk->delegate, QStringLiteral("the menu open"), menuOpenAtRest,
                [walk] {
                    save(walk->folder + QStringLiteral("/menu.png"));
                    step(walk);
                },
                DemoSteps::kTimeout,
                [walk] {
                    say(QStringLiteral("the menu did not open: no picture"));
                    // The walk goes on without the menu picture, because each entry opens the menu
                    // again itself.
                    step(walk);
                });
        });
}

} // namespace MenuDemo
