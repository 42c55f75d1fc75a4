#include "platform/services/PaymentQueue.h"

#include "platform/core/time/Date.h"
#include "platform/core/data/Folders.h"
#include "platform/core/time/Guard.h"
#include "platform/core/data/Json.h"
#include "platform/core/time/MainQueue.h"
#include "platform/core/data/StoredFile.h"
#include "platform/net/HttpClient.h"
#include "platform/services/StorePurchaseSheet.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>
#include <memory>

namespace kit {

namespace {

PaymentQueue*& instance()
{
    static PaymentQueue* q = nullptr;
    return q;
}
bool& paymentsAllowed()
{
    static bool allowed = true;
    return allowed;
}
QString& baseUrl()
{
    static QString url;
    return url;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    if (StoredFile::held(path))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

QJsonObject toJson(const StoreTransaction& t)
{
    return {{"local", t.localIdentifier},
            {"id", t.transactionIdentifier},
            {"product", t.payment.productIdentifier},
            {"title", t.payment.productTitle},
            {"price", t.payment.price},
            {"quantity", t.payment.quantity},
            {"user", t.payment.applicationUsername},
            {"state", int(t.state)},
            {"error", t.error},
            {"date", t.date.secondsSinceEpoch()}};
}

StoreTransaction fromJson(const QJsonObject& o)
{
    StoreTransaction t;
    t.localIdentifier = Json::text(o.value("local"));
    t.transactionIdentifier = Json::text(o.value("id"));
    t.payment = {Json::text(o.value("product")), Json::text(o.value("title")), Json::text(o.value("price")),
                 int(Json::intValue(o.value("quantity"))), Json::text(o.value("user"))};
    t.state = StoreTransaction::State(Json::intValue(o.value("state")));
    t.error = Json::text(o.value("error"));
    t.date = Date::fromSecondsSinceEpoch(Json::doubleValue(o.value("date")));
    return t;
}

} // namespace

PaymentQueue::PaymentQueue(QObject* parent) : QObject(parent)
{
    load();
    // A charge sent to the store by an earlier run whose answer never came:
    // ask again under the same request key, so the store answers the
    // transaction it made (or makes it once), as the store finishes a
    // confirmed purchase even when the application ends.
    if (!charging_.isEmpty())
        MainQueue::async(this, [this] {
            const auto ids = charging_;
            for (const QString& id : ids)
                purchase(id);
        });
}

PaymentQueue* PaymentQueue::defaultQueue()
{
    if (!instance())
        instance() = new PaymentQueue;
    return instance();
}

void PaymentQueue::resetDefaultQueue()
{
    if (instance()) {
        if (StorePurchaseSheet* sheet = instance()->sheet_) {
            if (sheet->presentingViewController())
                sheet->dismissViewController(false);
            else
                delete sheet; // still waiting for its turn
        }
        delete instance();
    }
    instance() = nullptr;
}

bool PaymentQueue::canMakePayments() { return paymentsAllowed(); }
void PaymentQueue::setCanMakePayments(bool allowed) { paymentsAllowed() = allowed; }

QString PaymentQueue::storeUrl() { return baseUrl(); }
void PaymentQueue::setStoreUrl(const QString& url)
{
    baseUrl() = url.isEmpty() || url.endsWith('/') ? url : url + '/';
}

QString PaymentQueue::folder()
{
    const QString path = Folders::root() + QStringLiteral("/Library/Store");
    QDir().mkpath(path);
    return path;
}

QString PaymentQueue::appStoreReceiptPath() { return folder() + QStringLiteral("/receipt"); }

QByteArray PaymentQueue::appStoreReceipt() { return StoredFile::load(appStoreReceiptPath()).value_or(QByteArray()); }

QString PaymentQueue::deviceIdentifier()
{
    const QString path = folder() + QStringLiteral("/device");
    // The store knows this device's transactions and receipt by it: a file
    // that holds no identifier is damaged, and set aside.
    QString id;
    if (StoredFile::load(path, [&id](const QByteArray& bytes) {
            id = QString::fromLatin1(bytes).trimmed();
            return !QUuid::fromString(id).isNull();
        }))
        return id;
    // A new one; while it cannot be stored (a damaged file held in its place,
    // a folder that cannot be written) the same one stands for the run.
    static QString unstored;
    if (unstored.isEmpty())
        unstored = QUuid::createUuid().toString(QUuid::WithoutBraces);
    id = unstored;
    if (writeFile(path, id.toLatin1()))
        unstored.clear();
    return id;
}

void PaymentQueue::load()
{
    // The receipt is read when a purchase is checked; a bad one is set aside
    // now, with the queue's own file.
    StoredFile::vet(appStoreReceiptPath());
    // A file that is not a JSON array is damaged (cut short, say): it is set
    // aside before the next save could replace the transactions it holds.
    QJsonArray stored;
    StoredFile::load(folder() + QStringLiteral("/transactions.json"), [&stored](const QByteArray& bytes) {
        const QJsonValue parsed = Json::parse(bytes);
        stored = parsed.toArray();
        return parsed.isArray();
    });
    for (const QJsonValue& v : std::as_const(stored)) {
        const QJsonObject o = v.toObject();
        StoreTransaction t = fromJson(o);
        if (t.localIdentifier.isEmpty())
            continue;
        if (t.state == StoreTransaction::State::Purchasing) {
            // A payment whose sheet never got an answer did not happen; one
            // whose charge went to the store did, or may have.
            if (!o.value("charging").toBool())
                continue;
            charging_.insert(t.localIdentifier);
        }
        transactions_.append(t);
    }
}

void PaymentQueue::save() const
{
    QJsonArray a;
    for (const auto& t : transactions_) {
        const bool charging = charging_.contains(t.localIdentifier);
        if (t.state == StoreTransaction::State::Purchasing && !charging)
            continue;
        QJsonObject o = toJson(t);
        if (charging)
            o.insert("charging", true);
        a.append(o);
    }
    writeFile(folder() + QStringLiteral("/transactions.json"), QJsonDocument(a).toJson(QJsonDocument::Compact));
}

void PaymentQueue::addTransactionObserver(PaymentTransactionObserver* observer)
{
    QObject* object = dynamic_cast<QObject*>(observer);
    if (!object)
        return;
    observers_.removeIf([](const WeakDelegate<PaymentTransactionObserver>& o) { return !o; });
    for (const auto& o : observers_)
        if (o.get() == observer)
            return;
    WeakDelegate<PaymentTransactionObserver> weak;
    weak.set(observer);
    observers_.append(weak);
    // What is left unfinished goes to every new observer, after the current call.
    QList<StoreTransaction> pending;
    for (const auto& t : transactions_)
        if (t.state != StoreTransaction::State::Purchasing)
            pending.append(t);
    if (pending.isEmpty())
        return;
    MainQueue::async(this, guard(object, [this, observer, pending] {
        // Only those still unfinished by now.
        QList<StoreTransaction> still;
        for (const auto& p : pending)
            for (const auto& t : transactions_)
                if (t.localIdentifier == p.localIdentifier && t.state == p.state)
                    still.append(t);
        if (!still.isEmpty())
            observer->paymentQueueUpdatedTransactions(this, still);
    }));
}

void PaymentQueue::removeTransactionObserver(PaymentTransactionObserver* observer)
{
    observers_.removeIf([observer](const WeakDelegate<PaymentTransactionObserver>& o) {
        return !o || o.get() == observer;
    });
}

void PaymentQueue::notify(const QList<StoreTransaction>& changed)
{
    const auto observers = observers_;
    for (const auto& o : observers)
        if (auto* observer = o.get())
            observer->paymentQueueUpdatedTransactions(this, changed);
}

void PaymentQueue::addPayment(const StorePayment& payment)
{
    StoreTransaction t;
    t.localIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    t.payment = payment;
    if (t.payment.quantity < 1)
        t.payment.quantity = 1;
    t.date = Date::now();
    transactions_.append(t);
    waiting_.append(t.localIdentifier);
    notify({t});
    showNextSheet();
}

void PaymentQueue::finishTransaction(const StoreTransaction& transaction)
{
    const auto before = transactions_.size();
    QString transactionId;
    transactions_.removeIf([&transaction, &transactionId](const StoreTransaction& t) {
        const bool finished =
            t.localIdentifier == transaction.localIdentifier && t.state != StoreTransaction::State::Purchasing;
        if (finished && t.state != StoreTransaction::State::Failed)
            transactionId = t.transactionIdentifier;
        return finished;
    });
    if (transactions_.size() == before)
        return;
    save();
    // The store hears of it, so the receipts it issues from now on leave the
    // finished transaction out. Unheard (no store, a broken connection), the
    // transaction only stays listed a little longer.
    if (!transactionId.isEmpty() && !baseUrl().isEmpty())
        HttpClient().POST(baseUrl() + QStringLiteral("store/finish"),
                          QVariantMap{{QStringLiteral("device"), deviceIdentifier()},
                                      {QStringLiteral("transaction_id"), transactionId}},
                          {}, [](const QJsonValue&) {}, [](const HttpError&) {}, this);
}

void PaymentQueue::update(const QString& localId, StoreTransaction::State state, const QString& error,
                          const QString& transactionId)
{
    for (auto& t : transactions_) {
        if (t.localIdentifier != localId)
            continue;
        t.state = state;
        charging_.remove(localId);
        retries_.remove(localId);
        t.error = error;
        t.transactionIdentifier = transactionId;
        t.date = Date::now();
        const StoreTransaction changed = t;
        save();
        notify({changed});
        return;
    }
}

void PaymentQueue::showNextSheet()
{
    if (sheet_ || waiting_.isEmpty())
        return;
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    ViewController* top = root ? root->topPresentedViewController() : nullptr;
    const QString localId = waiting_.takeFirst();
    StorePayment payment;
    for (const auto& t : transactions_)
        if (t.localIdentifier == localId)
            payment = t.payment;
    auto answered = std::make_shared<bool>(false);
    auto sheet = std::make_unique<StorePurchaseSheet>(
        payment,
        guard(this,
              [this, localId, answered] {
                  *answered = true;
                  sheet_ = nullptr;
                  purchase(localId);
                  showNextSheet();
              }),
        guard(this, [this, localId, answered] {
            *answered = true;
            sheet_ = nullptr;
            update(localId, StoreTransaction::State::Failed, QStringLiteral("cancelled"));
            showNextSheet();
        }));
    // Over the top screen once what it shows has gone and no transition is
    // under way.
    auto* shown = top ? top->present(std::move(sheet), true, ViewController::WhenBusy::AfterOther) : nullptr;
    if (!shown) {
        // No screen can take the sheet: a payment nobody confirmed did not
        // happen.
        MainQueue::async(this, [this, localId] {
            update(localId, StoreTransaction::State::Failed, QStringLiteral("the store's sheet cannot be shown"));
            showNextSheet();
        });
        return;
    }
    sheet_ = static_cast<StorePurchaseSheet*>(shown);
    // A sheet that goes unanswered (the screen it waited on went first)
    // comes again over the screen on top then.
    connect(shown, &QObject::destroyed, this, [this, localId, answered] {
        if (*answered)
            return;
        waiting_.prepend(localId);
        MainQueue::async(this, [this] { showNextSheet(); });
    });
}

void PaymentQueue::purchase(const QString& localId)
{
    StorePayment payment;
    for (const auto& t : transactions_)
        if (t.localIdentifier == localId)
            payment = t.payment;
    if (baseUrl().isEmpty()) {
        // A charge of an earlier run waits for a start that can reach the store.
        if (charging_.contains(localId))
            return;
        MainQueue::async(this, [this, localId] {
            update(localId, StoreTransaction::State::Failed, QStringLiteral("the store cannot be reached"));
        });
        return;
    }
    // On disk before the store is asked, so a charge the application does
    // not live to see answered is asked for again at the next start.
    const bool firstAsk = !charging_.contains(localId);
    charging_.insert(localId);
    save();
    const QVariantMap form{{QStringLiteral("device"), deviceIdentifier()},
                           {QStringLiteral("product"), payment.productIdentifier},
                           {QStringLiteral("quantity"), payment.quantity},
                           {QStringLiteral("request"), localId},
                           {QStringLiteral("application_username"), payment.applicationUsername}};
    HttpClient().POST(
        baseUrl() + QStringLiteral("store/purchase"), form, {},
        [this, localId](const QJsonValue& reply) {
            const QJsonObject o = reply.toObject();
            const QString state = Json::text(o.value("state"));
            if (state != QLatin1String("purchased")) {
                update(localId, StoreTransaction::State::Failed,
                       o.contains("error") ? Json::text(o.value("error")) : QStringLiteral("purchase failed"));
                return;
            }
            auto receipt = QByteArray::fromBase64Encoding(Json::text(o.value("receipt")).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (receipt && !receipt.decoded.isEmpty())
                writeFile(appStoreReceiptPath(), *receipt);
            update(localId, StoreTransaction::State::Purchased, {}, Json::text(o.value("transaction_id")));
        },
        [this, localId, firstAsk](const HttpError& e) {
            if (e.kind != HttpError::Kind::Transport && e.kind != HttpError::Kind::Timeout) {
                update(localId, StoreTransaction::State::Failed, e.message);
                return;
            }
            // The store could not be reached by the first ask: it cannot have
            // charged, and the purchase failed.
            if (e.unreachable && firstAsk) {
                update(localId, StoreTransaction::State::Failed, QStringLiteral("the store cannot be reached"));
                return;
            }
            // The store's answer is unknown: it may have charged. The charge
            // stays on disk; it is asked for again under the same key a few
            // times while the application runs, and at the next start.
            const int tries = ++retries_[localId];
            if (tries <= kRetries)
                MainQueue::after(kRetryDelay * (1 << (tries - 1)), this, [this, localId] {
                    if (charging_.contains(localId))
                        purchase(localId);
                });
        },
        this);
}

} // namespace kit
