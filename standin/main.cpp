// veltora-standin: the local stand-in of the service for the demo and manual
// testing. Serves until killed.
#include "standin/Standin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Veltora service"));
    parser.addHelpOption();
    QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to serve on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("API port (0 takes a free port)."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.process(app);

    QHostAddress host;
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!host.setAddress(parser.value(hostOption)) || !portOk || port > 65535) {
        std::fprintf(stderr, "veltora-standin: bad --host or --port\n");
        return 2;
    }

    standin::Standin standin;
    if (!standin.start(host, quint16(port))) {
        std::fprintf(stderr, "veltora-standin: cannot listen on %s:%u\n",
                     qPrintable(host.toString()), port);
        return 1;
    }
    // In the form the application's configuration reads from the environment.
    std::printf("VELTORA_API_BASEURL=%s\n", qPrintable(standin.apiBaseUrl()));
    std::fflush(stdout);
    return app.exec();
}
