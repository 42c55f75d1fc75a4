// The kit's parts that hold threads or sockets end while the application
// object still stands, also in a program that never enters its event loop (as
// the test programs): the probe (tests/support/ApplicationEndProbe.cpp) ends
// with a request under way, a messaging login waiting and the worker pool's
// thread, and checks them from inside the application object's end.
#include <QProcess>
#include <gtest/gtest.h>

TEST(ApplicationEnd, PartsWithThreadsOrSocketsEndBeforeTheApplicationObject)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(VELTORA_END_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(probe.readAll());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << said.toStdString();
}
