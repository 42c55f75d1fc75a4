// veltora-standin: the local stand-in of the service for the demo and manual
// testing. Serves until killed.
//
//   veltora-standin --list-streams      print the live rooms' stream names, one
//                                       a line, and exit (publish each to
//                                       live/<name>: scripts/rtmp start <names>)
//   veltora-standin --rtmp-host H:P     play and publish the rooms' streams there
//   veltora-standin --cashier-key FILE  the merchant's public key (PEM) the
//                                       payment cashier checks orders with
//
// With the messaging server's environment (scripts/xmpp's env file) it also
// makes the sample accounts' messaging logins there and keeps the
// customer-service account "veltoraSever" logged in.
//
//   veltora-standin --make-course-clip F  make the course clip (WebM) at F with
//                                       ffmpeg, and exit
//   veltora-standin --course-clip F     the clip the course video pages play
#include "standin/ServiceDesk.h"
#include "standin/Standin.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // The pictures are drawn with fonts, which need a GUI application; the
    // stand-in never shows a window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Veltora service"));
    parser.addHelpOption();
    QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to serve on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QString defaultPort = QStringLiteral("8765");
    const QString defaultRoomPort = QStringLiteral("7272");
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("API port (0 takes a free port); default %1.").arg(defaultPort),
                                  QStringLiteral("port"), defaultPort);
    QCommandLineOption rtmpHostOption(
        QStringLiteral("rtmp-host"),
        QStringLiteral("RTMP server (host:port) the live rooms play from and publish to; "
                       "default $VELTORA_TEST_RTMP_HOST, else 127.0.0.1:19350."),
        QStringLiteral("host:port"));
    QCommandLineOption listStreamsOption(
        QStringLiteral("list-streams"),
        QStringLiteral("Print the stream names of the live rooms (published as live/<name>), "
                       "one a line, and exit."));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    QCommandLineOption roomPortOption(
        QStringLiteral("room-port"),
        QStringLiteral("Room WebSocket port (0 takes a free port); default %1.").arg(defaultRoomPort),
        QStringLiteral("port"), defaultRoomPort);
    parser.addOption(roomPortOption);
    parser.addOption(rtmpHostOption);
    parser.addOption(listStreamsOption);
    QCommandLineOption cashierKeyOption(
        QStringLiteral("cashier-key"),
        QStringLiteral("PEM file of the merchant's public key, for the payment cashier."),
        QStringLiteral("file"));
    parser.addOption(cashierKeyOption);
    QCommandLineOption makeClipOption(QStringLiteral("make-course-clip"),
                                      QStringLiteral("Make the course clip at the file with ffmpeg, and exit."),
                                      QStringLiteral("file"));
    QCommandLineOption clipOption(QStringLiteral("course-clip"),
                                  QStringLiteral("The clip (WebM) that the course video pages play; "
                                                 "default $VELTORA_COURSE_CLIP."),
                                  QStringLiteral("file"));
    parser.addOption(makeClipOption);
    parser.addOption(clipOption);
    QCommandLineOption approveHostsOption(QStringLiteral("approve-hosts"),
                                          QStringLiteral("Approve identity verifications at once."));
    parser.addOption(approveHostsOption);
    parser.process(app);

    if (parser.isSet(makeClipOption)) {
        if (!standin::SampleCourses::makeClip(parser.value(makeClipOption))) {
            std::fprintf(stderr, "veltora-standin: ffmpeg could not make the course clip\n");
            return 1;
        }
        return 0;
    }

    standin::Standin standin;
    if (parser.isSet(clipOption) && !standin.courses().loadClip(parser.value(clipOption))) {
        std::fprintf(stderr, "veltora-standin: cannot read the course clip\n");
        return 2;
    }
    if (parser.isSet(listStreamsOption)) {
        for (const QString& name : standin.data().liveStreamNames())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }

    QHostAddress host;
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool roomPortOk = false;
    const uint roomPort = parser.value(roomPortOption).toUInt(&roomPortOk);
    if (!host.setAddress(parser.value(hostOption)) || !portOk || port > 65535 || !roomPortOk
        || roomPort > 65535) {
        std::fprintf(stderr, "veltora-standin: bad --host, --port or --room-port\n");
        return 2;
    }
    if (parser.isSet(rtmpHostOption)) {
        const QString rtmpHost = parser.value(rtmpHostOption).trimmed();
        if (rtmpHost.isEmpty() || rtmpHost.contains(QLatin1Char('/'))) {
            std::fprintf(stderr, "veltora-standin: --rtmp-host takes host:port\n");
            return 2;
        }
        standin.setRtmpHost(rtmpHost);
    }

    if (parser.isSet(cashierKeyOption)) {
        QFile keyFile(parser.value(cashierKeyOption));
        if (!keyFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "veltora-standin: cannot read --cashier-key\n");
            return 2;
        }
        standin.cashier().setPublicKey(keyFile.readAll());
    }

    if (parser.isSet(approveHostsOption))
        standin.data().setApprovesHostsAtOnce(true);
    standin.pictures().drawAll();
    QString listenError;
    if (!standin.start(host, quint16(port), quint16(roomPort), &listenError)) {
        std::fprintf(stderr, "veltora-standin: %s\n", qPrintable(listenError));
        return 1;
    }
    std::unique_ptr<standin::ServiceDesk> desk;
    if (const auto server = standin::MessagingServer::fromEnvironment()) {
        desk = std::make_unique<standin::ServiceDesk>(standin.data(), *server);
        desk->client()->setConsoleLog(true);
        if (!desk->start())
            std::fprintf(stderr, "veltora-standin: could not make the messaging accounts\n");
    }
    // In the form the application's configuration reads from the environment.
    std::printf("VELTORA_API_BASEURL=%s\n", qPrintable(standin.apiBaseUrl()));
    std::printf("VELTORA_ROOM_HOST=%s\n", qPrintable(host.toString()));
    std::printf("VELTORA_ROOM_PORT=%u\n", unsigned(standin.roomPort()));
    std::printf("VELTORA_TEST_RTMP_HOST=%s\n", qPrintable(standin.rtmpHost()));
    std::printf("VELTORA_STORE_URL=%s\n", qPrintable(standin.apiBaseUrl()));
    std::printf("VELTORA_STORE_RECEIPTURL=%s\n", qPrintable(standin.api().url(QStringLiteral("verifyReceipt"))));
    std::printf("VELTORA_PAY_CASHIERURL=%s\n", qPrintable(standin.api().url(QStringLiteral("gateway/pay"))));
    // The stand-in's own SMS gateway account (messages are printed to stderr).
    std::printf("VELTORA_SMS_URL=%s\n", qPrintable(standin.smsGatewayUrl()));
    std::printf("VELTORA_SMS_UID=%s\n", qPrintable(standin.sms().uid()));
    std::printf("VELTORA_SMS_PASSWORD=%s\n", qPrintable(standin.sms().password()));
    std::fflush(stdout);
    return app.exec();
}
