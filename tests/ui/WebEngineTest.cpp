#include "platform/ui/web/WebEngine.h"

#include <gtest/gtest.h>

namespace {

// Root refuses the sandbox whatever the kernel offers; otherwise it needs
// user namespaces.
TEST(WebEngineTest, TheSandboxObstacleFollowsFromRootAndUserNamespaces)
{
    const struct {
        bool root;
        bool userNamespaces;
        const char* obstacle;
    } cases[] = {
        {true, true, "running as root"},
        {true, false, "running as root"},
        {false, false, "user namespaces are not available here (a container?)"},
        {false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "root " << c.root << ", user namespaces " << c.userNamespaces);
        EXPECT_EQ(kit::WebEngine::sandboxObstacle(c.root, c.userNamespaces), QString::fromUtf8(c.obstacle));
    }
}

// What was decided for this process agrees with itself and with the flags
// the engine is started with.
TEST(WebEngineTest, TheDecisionAndTheEnginesFlagsAgree)
{
    const bool sandboxed = kit::WebEngine::isSandboxed();
    EXPECT_EQ(sandboxed, kit::WebEngine::sandboxOffReason().isEmpty());
    const QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    if (sandboxed) {
        EXPECT_FALSE(flags.contains("--no-sandbox")) << qPrintable(flags);
    } else {
        EXPECT_FALSE(qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX").isEmpty());
    }
}

} // namespace
