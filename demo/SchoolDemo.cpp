/*
 * Drives the school-tab walk as three DemoSteps, each a label, a check that its screen is ready
 * and an action taken once it is. The checks find screens through ShownScreens: the course list
 * through the second tab's navigation stack, the course page through the side menu's presented
 * controller. Each check returns null or false until its screen is at rest. The last action hands
 * over to watchVideo, which keeps polling the page's script on timers; a shared flag set there
 * keeps the callback given to run from printing the failure a second time.
 */
#include "demo/SchoolDemo.h"

#include "app/AppDelegate.h"
#include "app/ShownScreens.h"
#include "content/school/KTSchoolBaseController.h"
#include "content/school/KTSchoolBaseLeftCell.h"
#include "content/school/KTSchoolController.h"
#include "content/school/KTSchoolDetailController.h"
#include "demo/DemoSteps.h"
#include "platform/core/time/Timer.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/SideMenuController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "platform/ui/view/Window.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace SchoolDemo {

namespace {

// Index into the tab bar's controllers; every lookup first checks that there are more controllers
// than this.
constexpr int kSchoolTab = 1;

// Yields null at any missing link: no tab bar, too few tabs, no navigation stack, an empty stack,
// a root that is not the school screen, or a shown child of another type.
KTSchoolBaseController* shownCourseList()
{
    kit::TabBarController* t = ShownScreens::tabs();
    if (!t || t->viewControllers().size() <= kSchoolTab)
        return nullptr;
    kit::NavigationController* nav = t->viewControllers().at(kSchoolTab)->asNavigationController();
    auto* school = nav && !nav->viewControllers().isEmpty()
                       ? qobject_cast<KTSchoolController*>(nav->viewControllers().first())
                       : nullptr;
    return school ? qobject_cast<KTSchoolBaseController*>(school->shownChild()) : nullptr;
}

// The course list's courses on screen, each with its picture.
bool courseListFilledIn()
{
    KTSchoolBaseController* list = shownCourseList();
    // Item 0 must have a cell, so at least one course is laid out before the pictures are checked.
    if (!list || !list->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0)))
        return false;
    return DemoSteps::everyShowsPicture<KTSchoolBaseLeftCell>(
        list->collectionView()->visibleCells(), [](KTSchoolBaseLeftCell* course) { return course->iconImageView(); });
}

// The course page, presented and at rest.
KTSchoolDetailController* shownCourse()
{
    kit::SideMenuController* menu = ShownScreens::menu();
    auto* detail = menu ? qobject_cast<KTSchoolDetailController*>(menu->presentedViewController()) : nullptr;
    // Both conditions are needed so that the next action never runs mid-animation.
    return detail && detail->isAppeared() && !detail->isTransitioning() ? detail : nullptr;
}

void save(const QString& path)
{
    // With no window nothing is saved and no warning is printed.
    kit::Window* w = kit::Window::lastWindow();
    if (w && !w->grab().save(path, "PNG"))
        qWarning().noquote() << "screenshot: could not write" << path;
}

// Reads the video's time every half second until it has moved on, for at
// most `tries` readings.
void watchVideo(AppDelegate* delegate, QPointer<KTSchoolDetailController> detail, QString path, int tries,
                double firstTime)
{
    // The pointer empties if the page is destroyed. With 60 tries at half a second apart, the
    // watch gives up after about 30 seconds.
    if (!detail || tries <= 0) {
        std::printf("school demo: the course video did not play\n");
        std::fflush(stdout);
        return;
    }
    kit::WebView* web = detail->webView();
    const QString script = QStringLiteral(
        "(function(){var v=document.getElementById('course-video');return v&&!v.error?v.currentTime:-1;})()");
    web->evaluateJavaScript(script, [delegate, detail, path, tries, firstTime](const QVariant& value) {
        // A failed evaluation reads as -1, like a missing or broken video.
        const double time = value.isValid() ? value.toDouble() : -1;
        // Needs two readings above 0.3 that differ. Readings -1, 0.8, 1.3 go: first fails (nothing
        // before), second fails (previous -1), third passes (1.3 differs from 0.8).
        if (time > 0.3 && firstTime > 0 && time != firstTime) {
            std::printf("school demo: course video playing (%.2f s)\n", time);
            std::fflush(stdout);
            if (!path.isEmpty())
                save(path);
            return;
        }
        kit::Timer::singleShot(0.5, delegate, [delegate, detail, path, tries, time, firstTime] {
            // The carried value is the latest reading above 0.3, so a video stuck at 0.8 keeps
            // comparing 0.8 with 0.8 and never passes.
            watchVideo(delegate, detail, path, tries - 1, time > 0.3 ? time : firstTime);
        });
    });
}

} // namespace

void schedule(AppDelegate* delegate)
{
    const QString listPath = qEnvironmentVariable("VELTORA_SCREENSHOT_SCHOOL");
    // Without a list path the whole walk is skipped.
    if (listPath.isEmpty())
        return;
    const QString coursePath = qEnvironmentVariable("VELTORA_SCREENSHOT_COURSE");
    bool ok = false;
    double start = qEnvironmentVariable("VELTORA_SCREENSHOT_DELAY").toDouble(&ok);
    // A missing, non-numeric or negative delay becomes 3 seconds.
    if (!ok || start < 0)
        start = 3.0;
    // Shared so every copy of the check reads one clock, started when the walk is scheduled.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto watching = std::make_shared<bool>(false);
    QList<DemoSteps::Step> steps{
        {QStringLiteral("the tab bar"),
         [started, start] {
             kit::TabBarController* t = ShownScreens::tabs();
             return started->elapsed() >= qint64(start * 1000) && t && t->viewControllers().size() > kSchoolTab;
         },
         [] { ShownScreens::tabs()->setSelectedIndex(kSchoolTab); }},
        {QStringLiteral("the school tab's first courses with their pictures"), courseListFilledIn,
         [listPath] {
             save(listPath);
             kit::Touch::tap(shownCourseList()->collectionView()->cellForItem(kit::IndexPath::forItem(0, 0)));
         }},
        {QStringLiteral("the course's page"), [] { return shownCourse() != nullptr; },
         [delegate, coursePath, watching] {
             *watching = true;
             // An empty course path still runs the watch; only the picture is skipped.
             watchVideo(delegate, shownCourse(), coursePath, 60, -1);
         }},
    };
    DemoSteps::run(delegate, steps, [watching] {
        // Once watching has begun, watchVideo prints its own outcome.
        if (*watching)
            return;
        std::printf("school demo: the course video did not play\n");
        std::fflush(stdout);
    });
}

} // namespace SchoolDemo
