// The school tab in the launched application, and a course's video page
// playing in the real web engine (offscreen): the clip is made with ffmpeg
// for the run, and the page's script reads how far the video has played.
#include "app/XHTabBarController.h"
#include "common/widgets/XHNavigationController.h"
#include "content/school/KTSchoolController.h"
#include "content/school/KTSchoolDetailController.h"
#include "content/school/KTWonderfulController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/graphics/Screen.h"
#include "platform/ui/view/Touch.h"
#include "platform/ui/web/WebView.h"
#include "tests/app/MenuFixture.h"
#include "tests/support/Settled.h"

#include <QDir>
#include <QTemporaryDir>

using testing_support::waitUntil;

namespace {

class CourseVideoTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ASSERT_TRUE(clipDir_.isValid());
        const QString clip = clipDir_.filePath("course.webm");
        ASSERT_TRUE(standin::SampleCourses::makeClip(clip, 3.0)) << "ffmpeg could not make the clip";
        ASSERT_TRUE(standin_.courses().loadClip(clip));
    }

    // The current time of the page's video, read through the page's script
    // (-1 when there is no video or no answer).
    double videoTime(kit::WebView* web)
    {
        double time = -2;
        web->evaluateJavaScript(QStringLiteral("(function(){var v=document.getElementById('course-video');"
                                               "return v && !v.error ? v.currentTime : -1;})()"),
                                [&time](const QVariant& v) { time = v.isValid() ? v.toDouble() : -1; });
        waitUntil([&] { return time > -2; }, 5);
        return time;
    }
    void save(const QImage& image, const QString& name)
    {
        QDir().mkpath(VELTORA_SCREENSHOT_DIR);
        EXPECT_TRUE(image.save(QString(VELTORA_SCREENSHOT_DIR) + "/" + name, "PNG"));
    }

    QTemporaryDir clipDir_;
};

TEST_F(CourseVideoTest, SchoolTabListsCoursesAndACoursePlaysItsVideo)
{
    launch(loggedIn("13800000001"));
    auto* tabs = qobject_cast<XHTabBarController*>(slider_->centerViewController());
    ASSERT_NE(tabs, nullptr);
    tabs->setSelectedIndex(1);
    kit::Clock::advance(0.5);
    auto* nav = qobject_cast<XHNavigationController*>(tabs->selectedViewController());
    ASSERT_NE(nav, nullptr);
    auto* school = qobject_cast<KTSchoolController*>(nav->viewControllers().value(0));
    ASSERT_NE(school, nullptr);
    ASSERT_TRUE(waitUntil([&] { return school->shownChild() != nullptr; }));
    auto* list = qobject_cast<KTWonderfulController*>(school->shownChild());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->bases().size() == 5 && !list->isHeaderRefreshing(); }));
    kit::Clock::advance(1.0);
    // The pictures come in.
    ASSERT_TRUE(testing_support::picturesSettled());
    kit::Clock::advance(0.5);
    save(delegate_->window()->grab().toImage(), "school-tab.png");

    // A tap on the first course: its detail comes up and its video plays.
    kit::Touch::tap(list->collectionView(), QPointF(150, 100));
    kit::Clock::advance(1.0);
    auto* detail = qobject_cast<KTSchoolDetailController*>(slider_->presentedViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->nid(), list->bases().first().nid);
    ASSERT_TRUE(waitUntil([&] { return !detail->titleLabel()->text().isEmpty(); }, 10));
    kit::WebView* web = detail->webView();
    ASSERT_TRUE(waitUntil([&] { return !web->isLoading() && web->url().isValid(); }, 20));
    EXPECT_EQ(web->url().path(), "/" + standin::SampleCourses::pagePath(detail->nid()));

    double first = -1;
    ASSERT_TRUE(waitUntil([&] { return (first = videoTime(web)) > 0.3; }, 30)) << "the video does not play";
    double later = first;
    ASSERT_TRUE(waitUntil([&] { return (later = videoTime(web)) != first; }, 10)) << "the video stands still";
    EXPECT_GT(standin_.api().requestCount(standin::SampleCourses::clipPath(detail->nid())), 0);
    kit::Clock::advance(1.0);
    save(delegate_->window()->grab().toImage(), "course-detail.png");
}

} // namespace
