// Test entry point: a QApplication (offscreen unless a display is chosen)
// and a fresh application root for the whole run.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/web/WebView.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("VELTORA_HOME", root.path().toUtf8());
    kit::WebEngine::prepare();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
