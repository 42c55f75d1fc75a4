#include "standin/Standin.h"

#include "standin/UserApi.h"

namespace standin {

Standin::Standin(QObject* parent) : QObject(parent), api_(new ApiServer(this))
{
    UserApi::install(*api_, data_);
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
