#include "standin/SampleData.h"

#include "platform/core/Clock.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>

namespace standin {

namespace {
struct Account {
    QJsonObject fields;
    QString passwordMd5; // empty for guests
    qint64 diamonds = 0;
};
struct Token {
    QString uid;
    double expiresAt = 0;
};

QString newToken()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// Every field of an account record, null until given.
QJsonObject emptyAccount()
{
    static const char* keys[] = {"type", "gender", "username", "email", "nickname", "headimage",
                                 "phone", "sharecode", "gradeid", "expervalue", "veltoramoney",
                                 "balance", "signature", "qq", "weixin", "sina", "roomcode",
                                 "usertype", "roomid", "job", "emcid", "emcpwd"};
    QJsonObject o;
    for (const char* k : keys)
        o.insert(QLatin1String(k), QJsonValue::Null);
    return o;
}
} // namespace

struct SampleData::State {
    QHash<QString, Account> accounts; // by uid
    QHash<QString, Token> tokens;
    int guests = 0;

    QJsonObject issue(const QString& uid)
    {
        const QString token = newToken();
        tokens.insert(token, Token{uid, kit::Clock::now() + kTokenLifetime});
        return record(token).value();
    }

    std::optional<QJsonObject> record(const QString& token) const
    {
        auto t = tokens.constFind(token);
        if (t == tokens.constEnd() || kit::Clock::now() >= t->expiresAt)
            return std::nullopt;
        auto a = accounts.constFind(t->uid);
        if (a == accounts.constEnd())
            return std::nullopt;
        QJsonObject o = a->fields;
        o.insert("token", token);
        o.insert("expires", kTokenLifetime);
        o.insert("veltoramoney", QString::number(a->diamonds));
        return o;
    }
};

SampleData::SampleData() : state_(std::make_shared<State>())
{
    QJsonObject viewer{{"username", "13800000001"}, {"phone", "13800000001"},
                       {"nickname", QStringLiteral("财经小白")}, {"type", "2"}, {"gender", "1"},
                       {"gradeid", "3"}, {"expervalue", "320"}, {"sharecode", "V10001"},
                       {"signature", QStringLiteral("每天学一点")}, {"usertype", "1"},
                       {"emcid", "veltora10001"}};
    QJsonObject host{{"username", "13800000002"}, {"phone", "13800000002"},
                     {"nickname", QStringLiteral("黄金老李")}, {"type", "2"}, {"gender", "1"},
                     {"gradeid", "12"}, {"expervalue", "8800"}, {"sharecode", "V10002"},
                     {"usertype", "2"}, {"roomid", "1001"}, {"roomcode", "100001"},
                     {"job", QStringLiteral("分析师")}, {"emcid", "veltora10002"}};
    QJsonObject social{{"uid", "wx_10003"}, {"nickname", QStringLiteral("微信用户")}, {"type", "3"},
                       {"gradeid", "1"}, {"weixin", "wx_10003"}};
    // Sample logins for tests and the demo; not accounts of any real service.
    addUser(viewer, QStringLiteral("123456"));
    addUser(host, QStringLiteral("123456"));
    addUser(social, QString());
    state_->accounts[QStringLiteral("13800000001")].diamonds = 1000;
    state_->accounts[QStringLiteral("13800000002")].diamonds = 50;
}

QJsonObject SampleData::newGuestAccount()
{
    const int n = ++state_->guests;
    const QString uid = QStringLiteral("guest%1").arg(n);
    Account a;
    a.fields = emptyAccount();
    a.fields.insert("type", "1");
    a.fields.insert("gender", "0");
    a.fields.insert("nickname", QStringLiteral("游客%1").arg(1000 + n));
    a.fields.insert("gradeid", "1");
    a.fields.insert("expervalue", "0");
    a.fields.insert("balance", "0");
    a.fields.insert("usertype", "0");
    state_->accounts.insert(uid, a);
    return state_->issue(uid);
}

QString SampleData::addUser(const QJsonObject& fields, const QString& password)
{
    QString uid = fields.value("uid").toString();
    if (uid.isEmpty())
        uid = fields.value("username").toString();
    Account a;
    a.fields = emptyAccount();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() != QLatin1String("uid"))
            a.fields.insert(it.key(), it.value());
    }
    a.passwordMd5 = password.isEmpty() ? QString() : md5Hex(password);
    state_->accounts.insert(uid, a);
    return uid;
}

std::optional<QJsonObject> SampleData::login(const QString& username, const QString& passwordMd5)
{
    for (auto it = state_->accounts.constBegin(); it != state_->accounts.constEnd(); ++it) {
        const Account& a = it.value();
        if (!a.passwordMd5.isEmpty() && a.fields.value("username").toString() == username
            && a.passwordMd5 == passwordMd5.toLower())
            return state_->issue(it.key());
    }
    return std::nullopt;
}

std::optional<QJsonObject> SampleData::accountForToken(const QString& token) const
{
    return state_->record(token);
}

SampleData::AccountLookup SampleData::accountLookup() const
{
    std::weak_ptr<State> weak = state_;
    return [weak](const QString& token) -> std::optional<QJsonObject> {
        if (auto s = weak.lock())
            return s->record(token);
        return std::nullopt;
    };
}

void SampleData::expireToken(const QString& token) { state_->tokens.remove(token); }

qint64 SampleData::diamonds(const QString& token) const
{
    auto t = state_->tokens.constFind(token);
    if (t == state_->tokens.constEnd() || !state_->accounts.contains(t->uid))
        return -1;
    return state_->accounts.value(t->uid).diamonds;
}

bool SampleData::setDiamonds(const QString& token, qint64 diamonds)
{
    auto t = state_->tokens.constFind(token);
    if (t == state_->tokens.constEnd())
        return false;
    auto a = state_->accounts.find(t->uid);
    if (a == state_->accounts.end())
        return false;
    a->diamonds = diamonds;
    return true;
}

QString SampleData::md5Hex(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace standin
