// veltora-standin: the local stand-in of the service for the demo and manual
// testing. Serves until killed.
//
//   veltora-standin --list-streams      print the live rooms' stream names, one
//                                       a line, and exit (publish each to
//                                       live/<name>: scripts/rtmp start <names>)
//   veltora-standin --rtmp-host H:P     play and publish the rooms' streams there
#include "standin/Standin.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHostAddress>
#include <cstdio>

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
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("API port (0 takes a free port)."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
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
    QCommandLineOption roomPortOption(QStringLiteral("room-port"),
                                      QStringLiteral("Room WebSocket port (0 takes a free port)."),
                                      QStringLiteral("port"), QStringLiteral("7272"));
    parser.addOption(roomPortOption);
    parser.addOption(rtmpHostOption);
    parser.addOption(listStreamsOption);
    parser.process(app);

    standin::Standin standin;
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

    standin.pictures().drawAll();
    if (!standin.start(host, quint16(port), quint16(roomPort))) {
        std::fprintf(stderr, "veltora-standin: cannot listen on %s:%u\n",
                     qPrintable(host.toString()), port);
        return 1;
    }
    // In the form the application's configuration reads from the environment.
    std::printf("VELTORA_API_BASEURL=%s\n", qPrintable(standin.apiBaseUrl()));
    std::printf("VELTORA_ROOM_HOST=%s\n", qPrintable(host.toString()));
    std::printf("VELTORA_ROOM_PORT=%u\n", unsigned(standin.roomPort()));
    std::printf("VELTORA_TEST_RTMP_HOST=%s\n", qPrintable(standin.rtmpHost()));
    // The stand-in's own SMS gateway account (messages are printed to stderr).
    std::printf("VELTORA_SMS_URL=%s\n", qPrintable(standin.smsGatewayUrl()));
    std::printf("VELTORA_SMS_UID=%s\n", qPrintable(standin.sms().uid()));
    std::printf("VELTORA_SMS_PASSWORD=%s\n", qPrintable(standin.sms().password()));
    std::fflush(stdout);
    return app.exec();
}
