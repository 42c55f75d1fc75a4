// Test entry point: a QApplication (offscreen unless a display is chosen)
// and a fresh application root for the whole run.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/web/WebView.h"

namespace {

// The tests spin the event loop without entering it, so what a test's own
// code handed to deleteLater() (a screen it dismissed, say) would never be
// deleted and would live on, still playing or holding what it held, into the
// tests after it. It goes when its test ends.
class DeferredDeletes : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("VELTORA_HOME", root.path().toUtf8());
    kit::WebEngine::prepare();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
    return RUN_ALL_TESTS();
}
