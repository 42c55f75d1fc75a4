#include "standin/Standin.h"

#include "standin/ContentApi.h"
#include "standin/UserApi.h"

namespace standin {

Standin::Standin(QObject* parent) : QObject(parent), api_(new ApiServer(this))
{
    const QString rtmpHost = qEnvironmentVariable("VELTORA_TEST_RTMP_HOST");
    data_.setRtmpHost(rtmpHost.isEmpty() ? QStringLiteral("127.0.0.1:19350") : rtmpHost);
    UserApi::install(*api_, data_);
    ContentApi::install(*api_, data_, pictures_);
}

Standin::~Standin()
{
    // The routes refer to the data: the server goes first.
    delete api_;
}

bool Standin::start(const QHostAddress& host, quint16 apiPort)
{
    return api_->listen(host, apiPort);
}

} // namespace standin
