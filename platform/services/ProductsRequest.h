#pragma once

#include "platform/services/StoreProduct.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace kit {

class ProductsRequest;

struct ProductsResponse {
    QList<StoreProduct> products;
    QStringList invalidProductIdentifiers;
};

// Hears the answer of a products request (held weakly; a QObject).
class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(ProductsRequest* request, const ProductsResponse& response) = 0;
    virtual void requestDidFailWithError(ProductsRequest*, const QString& error) {}
    virtual void requestDidFinish(ProductsRequest*) {}
};

// Asks the platform store which of the given products it sells. The answer
// comes on the main thread: a response and then requestDidFinish, or a
// failure. The request deletes itself once it has answered.
class ProductsRequest : public QObject {
    Q_OBJECT
public:
    explicit ProductsRequest(const QSet<QString>& productIdentifiers, QObject* parent = nullptr);

    void setDelegate(ProductsRequestDelegate* delegate);
    void start();
    // No answer comes after a cancel.
    void cancel();

private:
    QSet<QString> ids_;
    QPointer<QObject> delegateObject_;
    ProductsRequestDelegate* delegate_ = nullptr;
    bool started_ = false;
};

} // namespace kit
