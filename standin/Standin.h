#pragma once

#include "standin/ApiServer.h"
#include "standin/SampleData.h"
#include "standin/SamplePictures.h"

#include <QHostAddress>
#include <QObject>

namespace standin {

// The whole stand-in service: the sample data and the servers that answer
// from it. Tests make one in-process; the veltora-standin program runs one.
class Standin : public QObject {
    Q_OBJECT
public:
    explicit Standin(QObject* parent = nullptr);
    ~Standin() override;

    // Starts every server on `host`; port 0 takes a free port.
    bool start(const QHostAddress& host = QHostAddress::LocalHost, quint16 apiPort = 0);

    SampleData& data() { return data_; }
    SamplePictures& pictures() { return pictures_; }

    // "host:port" of the RTMP server the sample rooms' streams are played
    // from and published to. By default $VELTORA_TEST_RTMP_HOST (written by
    // scripts/rtmp), else 127.0.0.1:19350.
    QString rtmpHost() const { return data_.rtmpHost(); }
    void setRtmpHost(const QString& host) { data_.setRtmpHost(host); }
    ApiServer& api() { return *api_; }
    // "http://127.0.0.1:PORT/": the application's API base URL.
    QString apiBaseUrl() const { return api_->baseUrl(); }

private:
    SampleData data_;
    SamplePictures pictures_;
    ApiServer* api_; // child; goes before data_
};

} // namespace standin
