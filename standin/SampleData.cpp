#include "standin/SampleData.h"

#include "platform/core/time/Clock.h"
#include "platform/core/data/Json.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include "platform/core/time/TimePoint.h"

namespace standin {

namespace {
struct Account {
    QJsonObject fields;
    QByteArray salt;
    QByteArray passwordHash; // SHA-256 of salt + the MD5 digest; empty for guests
    // Kept apart from `fields`; record() writes it into the answer as a string over whatever the
    // stored field holds, so updateAccount cannot change it.
    qint64 diamonds = 0;
};
struct Token {
    QString uid;
    kit::TimePoint expiresAt;
};

// Lowercasing makes upper- and lower-case hex of the same digest match.
QByteArray passwordHash(const QByteArray& salt, const QString& passwordMd5)
{
    return QCryptographicHash::hash(salt + passwordMd5.toLower().toLatin1(), QCryptographicHash::Sha256);
}

void setPassword(Account& a, const QString& passwordMd5)
{
    // A new salt on every call, so setting the same password twice stores two different hashes.
    a.salt = QByteArray(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(a.salt.data()), 4);
    a.passwordHash = passwordHash(a.salt, passwordMd5);
}

bool passwordMatches(const Account& a, const QString& passwordMd5)
{
    // Accounts without a password (guests, social logins, addUser with an empty password) have no
    // hash and never match any input.
    return !a.passwordHash.isEmpty() && a.passwordHash == passwordHash(a.salt, passwordMd5);
}

QString newToken()
{
    // 16 random bytes give 32 lowercase hex characters; callers cut it to 20 for messaging
    // passwords and 16 for publish keys.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

// Every field of an account record, null until given.
QJsonObject emptyAccount()
{
    // Every key is present as null, so answers always carry the full set of fields even where an
    // account never set them.
    static const char* keys[] = {"type", "gender", "username", "email", "nickname", "headimage",
                                 "phone", "sharecode", "gradeid", "expervalue", "veltoramoney",
                                 "balance", "signature", "qq", "weixin", "sina", "roomcode",
                                 "usertype", "roomid", "job", "emcid", "emcpwd"};
    QJsonObject o;
    for (const char* k : keys)
        o.insert(QLatin1String(k), QJsonValue::Null);
    return o;
}

// The sample rooms: roomid, title, host, category, live, on the hot list.
struct RoomSeed {
    const char* roomid;
    const char* title;
    const char* host;
    int category;
    bool live;
    bool recommended;
};
// Six live stock rooms make two pages of the stock list (pages of five), each
// odd, so the list gets a filler tile after either page; the hot list and the
// futures list are odd too.
// Room 1001 is the sample host account's own room, off the air until he goes
// live; rooms off the air show only in the followed rooms.
const RoomSeed kRoomSeeds[] = {
    {"1101", "A股早盘解读", "股市老王", SampleRoom::Stocks, true, true},
    {"1102", "价值投资入门", "价值派阿明", SampleRoom::Stocks, true, true},
    {"1103", "短线技术分析", "均线小张", SampleRoom::Stocks, true, false},
    {"1104", "港股通实战", "港股阿强", SampleRoom::Stocks, true, true},
    {"1105", "美股夜盘直播", "华尔街小周", SampleRoom::Stocks, true, false},
    {"1106", "新手炒股第一课", "财经晓雨", SampleRoom::Stocks, true, false},
    {"1107", "周末复盘", "复盘老赵", SampleRoom::Stocks, false, false},
    {"1201", "原油期货行情", "期货大刘", SampleRoom::Futures, true, true},
    {"1202", "农产品期货入门", "稻谷先生", SampleRoom::Futures, true, false},
    {"1203", "股指期货策略", "对冲小林", SampleRoom::Futures, true, false},
    {"1001", "老李谈金价", "黄金老李", SampleRoom::PreciousMetals, false, false},
    {"1301", "黄金白银走势", "金银姐", SampleRoom::PreciousMetals, true, true},
    {"1302", "贵金属投资课", "铂金先生", SampleRoom::PreciousMetals, true, false},
    {"1303", "现货黄金夜话", "夜盘阿金", SampleRoom::PreciousMetals, true, false},
    {"1401", "理财生活家", "生活理财师", SampleRoom::Life, true, true},
    {"1402", "家庭记账课堂", "记账小美", SampleRoom::Life, true, true},
    {"1403", "旅行与理财", "背包客阿宁", SampleRoom::Life, false, false},
};
} // namespace

// Shared through a shared_ptr by every copy of SampleData; accountLookup() holds only a weak
// reference to it.
struct SampleData::State {
    QHash<QString, Account> accounts; // by uid
    QHash<QString, Token> tokens;
    int guests = 0;
    QList<SampleRoom> rooms;              // in list order
    QHash<QString, QStringList> follows;  // roomids by uid, in the order followed
    QString rtmpHost = QStringLiteral("127.0.0.1:19350");
    // Counts every broadcast key handed out: the fourteen live seeded rooms take "20001" to
    // "20014", so the next live switch gets "20015".
    int broadcasts = 0;
    QStringList hostApplications;         // uids under review, in the order sent
    bool approvesHostsAtOnce = false;
    MessagingHook messagingHook;

    // A messaging login of the account's own ("emcid", "emcpwd"), made on
    // the messaging server through the hook.
    void giveMessagingLogin(Account& a) const
    {
        // 8 random bytes give a 16-hex-character id after the prefix. Any existing messaging id
        // and password are replaced, and the hook, when set, is told the new pair.
        QByteArray id(8, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(id.data()), 2);
        const QString emcid = QStringLiteral("veltora_") + QString::fromLatin1(id.toHex());
        const QString emcpwd = newToken().left(20);
        a.fields.insert("emcid", emcid);
        a.fields.insert("emcpwd", emcpwd);
        if (messagingHook)
            messagingHook(emcid, emcpwd);
    }
    bool hostFieldsInAnswers = true;

    // The account behind a valid token.
    std::optional<QString> uid(const QString& token) const
    {
        // A token is refused when it is unknown, when the clock has reached its expiry, or when
        // its account is missing.
        auto t = tokens.constFind(token);
        if (t == tokens.constEnd() || kit::Clock::now() >= t->expiresAt || !accounts.contains(t->uid))
            return std::nullopt;
        return t->uid;
    }

    // Increments before formatting, so the first key is "20001", never "20000".
    QString newBroadcastKey() { return QString::number(20000 + ++broadcasts); }

    qsizetype roomIndex(const QString& roomid) const
    {
        for (qsizetype i = 0; i < rooms.size(); ++i) {
            if (rooms[i].roomid == roomid)
                return i;
        }
        return -1;
    }

    QJsonObject issue(const QString& uid)
    {
        const QString token = newToken();
        tokens.insert(token, Token{uid, kit::Clock::now() + kTokenLifetime});
        // Safe to unwrap only because the token was just stored with a fresh expiry; the caller
        // must have inserted the account under `uid` first, or value() throws.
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
        // A copy of the stored fields with "token", "expires" (the lifetime) and the diamond count
        // added on top.
        QJsonObject o = a->fields;
        o.insert("token", token);
        o.insert("expires", kTokenLifetime);
        o.insert("veltoramoney", QString::number(a->diamonds));
        return o;
    }
};

SampleData::SampleData() : state_(std::make_shared<State>())
{
    // The viewer and host accounts are keyed by their username; the social account's "uid" gives
    // its key and is not kept among its fields.
    QJsonObject viewer{{"username", "13800000001"}, {"phone", "13800000001"},
                       {"nickname", QStringLiteral("财经小白")}, {"type", "2"}, {"gender", "1"},
                       {"gradeid", levelFor(1320)}, {"expervalue", "1320"}, {"sharecode", "V10001"},
                       {"signature", QStringLiteral("每天学一点")}, {"usertype", "1"},
                       {"emcid", "veltora10001"}};
    QJsonObject host{{"username", "13800000002"}, {"phone", "13800000002"},
                     {"nickname", QStringLiteral("黄金老李")}, {"type", "2"}, {"gender", "1"},
                     {"gradeid", levelFor(5800)}, {"expervalue", "5800"}, {"sharecode", "V10002"},
                     {"usertype", "2"}, {"roomid", "1001"}, {"roomcode", "100001"},
                     {"job", QStringLiteral("分析师")}, {"emcid", "veltora10002"}};
    QJsonObject social{{"uid", "wx_10003"}, {"nickname", QStringLiteral("微信用户")}, {"type", "3"},
                       {"gradeid", levelFor(0)}, {"expervalue", "0"}, {"weixin", "wx_10003"}, {"emcid", "veltora10003"}};
    // Messaging passwords are made anew for each run (the stand-in makes the
    // accounts on the messaging server with them).
    for (QJsonObject* o : {&viewer, &host, &social})
        o->insert("emcpwd", newToken().left(20));
    // Sample logins for tests and the demo; not accounts of any real service.
    addUser(viewer, QStringLiteral("123456"));
    addUser(host, QStringLiteral("123456"));
    // An empty password leaves no hash, so this account cannot log in by password.
    addUser(social, QString());
    // Set after addUser, which always starts an account at zero diamonds.
    state_->accounts[QStringLiteral("13800000001")].diamonds = 1000;
    state_->accounts[QStringLiteral("13800000002")].diamonds = 50;

    int n = 0;
    for (const RoomSeed& seed : kRoomSeeds) {
        SampleRoom r;
        r.roomid = QLatin1String(seed.roomid);
        r.roomcode = QString::number(99000 + r.roomid.toInt()); // 1001 -> "100001"
        r.roomtitle = QString::fromUtf8(seed.title);
        r.hostNickname = QString::fromUtf8(seed.host);
        // createtime reads n before the increment in hostAvatar below: the first seed gets day 01
        // at 08:30 and avatar 1.png, the second day 02 at 09:30 and avatar 2.png.
        r.createtime = QStringLiteral("2024-05-%1 %2:30:00")
                           .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                           .arg(8 + n % 12, 2, 10, QLatin1Char('0'));
        r.picture = QStringLiteral("static/room/%1.jpg").arg(r.roomid);
        r.hostAvatar = QStringLiteral("static/avatar/%1.png").arg(++n);
        r.category = seed.category;
        r.live = seed.live;
        r.recommended = seed.recommended;
        r.streamTitle = QStringLiteral("room") + r.roomid;
        // New per run, so publish keys differ between runs.
        r.publishKey = newToken().left(16);
        // Only rooms on the air hold a broadcast key; addRoom and setRoomLive keep that rule.
        if (r.live)
            r.webcastkeyid = state_->newBroadcastKey();
        state_->rooms.append(r);
    }
    // The sample viewer follows a live room and one off the air.
    state_->follows.insert(QStringLiteral("13800000001"),
                           {QStringLiteral("1102"), QStringLiteral("1107")});
}

// Only messaging logins made after this call reach the hook.
void SampleData::setMessagingHook(MessagingHook hook) { state_->messagingHook = std::move(hook); }

QList<QPair<QString, QString>> SampleData::messagingAccounts() const
{
    QList<QPair<QString, QString>> out;
    for (const Account& a : std::as_const(state_->accounts)) {
        const QString id = a.fields.value("emcid").toString();
        const QString pwd = a.fields.value("emcpwd").toString();
        if (!id.isEmpty() && !pwd.isEmpty())
            out.append({id, pwd});
    }
    // Sorted by id, then password, so the list does not follow the hash table's order.
    std::sort(out.begin(), out.end());
    return out;
}

QJsonObject SampleData::newGuestAccount()
{
    // Guests are numbered from 1: the first is uid "guest1" with nickname number 1001. It has no
    // password, so it is reachable only through the returned token.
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
    state_->giveMessagingLogin(a);
    state_->accounts.insert(uid, a);
    return state_->issue(uid);
}

QString SampleData::levelFor(qint64 experience)
{
    // Negative experience counts as zero, giving "1"; experience of exactly kExperiencePerLevel
    // gives "2".
    return QString::number(1 + qMax<qint64>(0, experience) / kExperiencePerLevel);
}

QString SampleData::addUser(const QJsonObject& fields, const QString& password)
{
    // The uid is "uid" when given, else "username". An existing account under the same uid is
    // replaced whole, its diamonds back to zero.
    QString uid = fields.value("uid").toString();
    if (uid.isEmpty())
        uid = fields.value("username").toString();
    Account a;
    a.fields = emptyAccount();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() != QLatin1String("uid"))
            a.fields.insert(it.key(), it.value());
    }
    // The password arrives in plain text and is turned into MD5 hex first, so it matches what
    // clients send at login.
    if (!password.isEmpty())
        setPassword(a, md5Hex(password));
    // If either messaging field is missing, both are replaced with a new pair.
    if (kit::Json::text(a.fields.value("emcid")).isEmpty() || kit::Json::text(a.fields.value("emcpwd")).isEmpty())
        state_->giveMessagingLogin(a);
    state_->accounts.insert(uid, a);
    return uid;
}

std::optional<QJsonObject> SampleData::login(const QString& username, const QString& passwordMd5)
{
    // Linear scan; each success issues a new token and leaves earlier tokens valid. Accounts whose
    // username is null never match a non-empty username.
    for (auto it = state_->accounts.constBegin(); it != state_->accounts.constEnd(); ++it) {
        const Account& a = it.value();
        if (a.fields.value("username").toString() == username && passwordMatches(a, passwordMd5))
            return state_->issue(it.key());
    }
    return std::nullopt;
}

bool SampleData::hasUsername(const QString& username) const
{
    for (const Account& a : std::as_const(state_->accounts))
        if (a.fields.value("username").toString() == username)
            return true;
    return false;
}

bool SampleData::hasNickname(const QString& nickname) const
{
    for (const Account& a : std::as_const(state_->accounts))
        if (a.fields.value("nickname").toString() == nickname)
            return true;
    return false;
}

bool SampleData::isMd5Hex(const QString& text)
{
    if (text.size() != 32)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

SampleData::RegisterResult SampleData::registerUser(const QString& phone, const QString& nickname,
                                                    const QString& passwordMd5)
{
    // Checked in this order: malformed input wins over a taken name.
    if (phone.isEmpty() || nickname.isEmpty() || !isMd5Hex(passwordMd5))
        return RegisterResult::Malformed;
    // The phone becomes both the username and the account key, so it is checked against both,
    // along with the nickname.
    if (hasUsername(phone) || hasNickname(nickname) || state_->accounts.contains(phone))
        return RegisterResult::Taken;
    Account a;
    a.fields = emptyAccount();
    a.fields.insert("username", phone);
    a.fields.insert("phone", phone);
    a.fields.insert("nickname", nickname);
    a.fields.insert("type", "2");
    a.fields.insert("gender", "1");
    a.fields.insert("gradeid", "1");
    a.fields.insert("expervalue", "0");
    a.fields.insert("balance", "0");
    a.fields.insert("usertype", "1");
    // No token is issued here; the caller logs in afterwards to get one.
    setPassword(a, passwordMd5);
    state_->giveMessagingLogin(a);
    state_->accounts.insert(phone, a);
    return RegisterResult::Registered;
}

bool SampleData::resetPassword(const QString& username, const QString& passwordMd5)
{
    if (username.isEmpty() || !isMd5Hex(passwordMd5))
        return false;
    // The first account with that username gets a new salt and hash; its tokens stay valid.
    for (Account& a : state_->accounts) {
        if (a.fields.value("username").toString() == username) {
            setPassword(a, passwordMd5);
            return true;
        }
    }
    return false;
}

SampleData::ChangeResult SampleData::changePassword(const QString& token, const QString& oldMd5,
                                                    const QString& newMd5)
{
    // The token is checked before the format, so a bad token with malformed digests reports
    // UnknownToken.
    auto uid = state_->uid(token);
    if (!uid)
        return ChangeResult::UnknownToken;
    if (!isMd5Hex(oldMd5) || !isMd5Hex(newMd5))
        return ChangeResult::Malformed;
    Account& a = state_->accounts[*uid];
    if (!passwordMatches(a, oldMd5))
        return ChangeResult::WrongPassword;
    setPassword(a, newMd5);
    return ChangeResult::Changed;
}

QJsonObject SampleData::socialLogin(const QString& openid, const QString& nickname, const QString& headimage)
{
    // The first call for an openid makes the account; later calls reuse it and ignore the nickname
    // and picture given, issuing only a new token.
    const QString uid = QStringLiteral("social_") + openid;
    if (!state_->accounts.contains(uid)) {
        Account a;
        a.fields = emptyAccount();
        a.fields.insert("type", "3");
        a.fields.insert("gender", "1");
        a.fields.insert("nickname", nickname);
        if (!headimage.isEmpty())
            a.fields.insert("headimage", headimage);
        a.fields.insert("gradeid", "1");
        a.fields.insert("expervalue", "0");
        a.fields.insert("usertype", "1");
        state_->giveMessagingLogin(a);
        state_->accounts.insert(uid, a);
    }
    return state_->issue(uid);
}

std::optional<QJsonObject> SampleData::accountForToken(const QString& token) const
{
    return state_->record(token);
}

SampleData::AccountLookup SampleData::accountLookup() const
{
    // The lambda holds only a weak reference: once every SampleData sharing this state is gone, it
    // answers nullopt.
    std::weak_ptr<State> weak = state_;
    return [weak](const QString& token) -> std::optional<QJsonObject> {
        if (auto s = weak.lock())
            return s->record(token);
        return std::nullopt;
    };
}

// Unknown tokens are ignored.
void SampleData::expireToken(const QString& token) { state_->tokens.remove(token); }

qint64 SampleData::diamonds(const QString& token) const
{
    // Unlike uid(), this looks the token up without its expiry, so a token past its lifetime still
    // reads; -1 means no such token or account.
    auto t = state_->tokens.constFind(token);
    if (t == state_->tokens.constEnd() || !state_->accounts.contains(t->uid))
        return -1;
    return state_->accounts.value(t->uid).diamonds;
}

bool SampleData::setDiamonds(const QString& token, qint64 diamonds)
{
    // Same lookup as diamonds(): expiry is not checked, and false means no such token or account.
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
    // Hex from toHex is lowercase, which matches what passwordHash stores after lowercasing.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QList<SampleRoom> SampleData::rooms() const { return state_->rooms; }

std::optional<SampleRoom> SampleData::room(const QString& roomid) const
{
    const qsizetype i = state_->roomIndex(roomid);
    if (i < 0)
        return std::nullopt;
    return state_->rooms[i];
}

QList<SampleRoom> SampleData::liveRooms(int category) const
{
    QList<SampleRoom> out;
    for (const SampleRoom& r : state_->rooms) {
        // Category 0 takes every live room; otherwise only that category, in list order.
        if (r.live && (category == 0 || r.category == category))
            out.append(r);
    }
    return out;
}

QList<SampleRoom> SampleData::recommendedRooms() const
{
    QList<SampleRoom> out;
    for (const SampleRoom& r : state_->rooms) {
        if (r.live && r.recommended)
            out.append(r);
    }
    return out;
}

QStringList SampleData::liveStreamNames() const
{
    QStringList out;
    for (const SampleRoom& r : state_->rooms) {
        // Rooms sharing a stream title yield it once, at its first live room.
        if (r.live && !out.contains(r.streamTitle))
            out.append(r.streamTitle);
    }
    return out;
}

void SampleData::addRoom(const SampleRoom& room)
{
    SampleRoom r = room;
    // A live room without a key gets a new one; a room off the air loses its key.
    if (r.live && r.webcastkeyid.isEmpty())
        r.webcastkeyid = state_->newBroadcastKey();
    if (!r.live)
        r.webcastkeyid.clear();
    const qsizetype i = state_->roomIndex(r.roomid);
    // An existing roomid is replaced where it stands, keeping its position even if its category
    // changed.
    if (i >= 0) {
        state_->rooms[i] = r;
        return;
    }
    // After the last room of its category, so each list keeps its order.
    qsizetype at = 0;
    // Goes after the last room whose category is not above its own: a category higher than every
    // listed one lands at the end, a category lower than all at the front.
    for (qsizetype k = 0; k < state_->rooms.size(); ++k) {
        if (state_->rooms[k].category <= r.category)
            at = k + 1;
    }
    state_->rooms.insert(at, r);
}

bool SampleData::setRoomLive(const QString& roomid, bool live)
{
    const qsizetype i = state_->roomIndex(roomid);
    if (i < 0)
        return false;
    SampleRoom& r = state_->rooms[i];
    // A key is made or cleared only when the state changes, so marking a live room live again
    // keeps its key.
    if (r.live != live)
        r.webcastkeyid = live ? state_->newBroadcastKey() : QString();
    r.live = live;
    return true;
}

QString SampleData::rtmpHost() const { return state_->rtmpHost; }

void SampleData::setRtmpHost(const QString& host) { state_->rtmpHost = host; }

SampleData::FollowResult SampleData::follow(const QString& token, const QString& roomid)
{
    const auto uid = state_->uid(token);
    if (!uid)
        return FollowResult::UnknownToken;
    // Guests (type 1) may not follow; a room must exist. Following twice keeps one entry and still
    // reports Followed.
    if (kit::Json::intValue(state_->accounts.value(*uid).fields.value("type")) == 1)
        return FollowResult::Guest;
    if (state_->roomIndex(roomid) < 0)
        return FollowResult::UnknownRoom;
    QStringList& followed = state_->follows[*uid];
    if (!followed.contains(roomid))
        followed.append(roomid);
    return FollowResult::Followed;
}

std::optional<QList<SampleRoom>> SampleData::followedRooms(const QString& token) const
{
    const auto uid = state_->uid(token);
    if (!uid)
        return std::nullopt;
    QList<SampleRoom> out;
    // In the order followed; an unknown token gives nullopt, an account that follows nothing an
    // empty list.
    for (const QString& roomid : state_->follows.value(*uid)) {
        const qsizetype i = state_->roomIndex(roomid);
        if (i >= 0)
            out.append(state_->rooms[i]);
    }
    return out;
}

bool SampleData::isFollowing(const QString& token, const QString& roomid) const
{
    const auto uid = state_->uid(token);
    return uid && state_->follows.value(*uid).contains(roomid);
}

bool SampleData::clearFollows(const QString& token)
{
    const auto uid = state_->uid(token);
    if (!uid)
        return false;
    state_->follows.remove(*uid);
    return true;
}

// ---- Account changes

std::optional<QString> SampleData::uidForToken(const QString& token) const { return state_->uid(token); }

bool SampleData::updateAccount(const QString& token, const QJsonObject& fields)
{
    const auto uid = state_->uid(token);
    if (!uid)
        return false;
    // Any key is added or overwritten as given, nulls included, without checks.
    QJsonObject& own = state_->accounts[*uid].fields;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        own.insert(it.key(), it.value());
    return true;
}

SampleData::HostStatus SampleData::hostStatus(const QString& token) const
{
    const auto uid = state_->uid(token);
    if (!uid)
        return HostStatus::NotVerified;
    const QJsonObject& f = state_->accounts.value(*uid).fields;
    // Verified needs usertype 2 and a non-empty roomid; otherwise a pending application means
    // UnderReview. An invalid token reads as NotVerified.
    const bool host = kit::Json::intValue(f.value("usertype")) == 2 && !kit::Json::text(f.value("roomid")).isEmpty();
    if (host)
        return HostStatus::Verified;
    return state_->hostApplications.contains(*uid) ? HostStatus::UnderReview : HostStatus::NotVerified;
}

QJsonObject SampleData::hostAccountFields(const QString& token) const
{
    if (hostStatus(token) != HostStatus::Verified)
        return {};
    // Verified implies a valid token, so dereferencing uid() is sound here.
    const QJsonObject& f = state_->accounts.value(*state_->uid(token)).fields;
    QJsonObject host;
    for (const char* key : {"usertype", "roomid", "roomcode"})
        host.insert(QLatin1String(key), f.value(QLatin1String(key)));
    return host;
}

bool SampleData::applyForHost(const QString& token)
{
    const auto uid = state_->uid(token);
    if (!uid || hostStatus(token) == HostStatus::Verified)
        return false;
    // Refused for invalid tokens, existing hosts and guests. A repeat application is kept once and
    // still returns true.
    if (kit::Json::intValue(state_->accounts.value(*uid).fields.value("type")) == 1)
        return false;
    if (!state_->hostApplications.contains(*uid))
        state_->hostApplications.append(*uid);
    if (state_->approvesHostsAtOnce)
        approveHostApplications();
    return true;
}

int SampleData::approveHostApplications()
{
    // Works on a copy and clears the queue first, so each application is handled once.
    const QStringList uids = state_->hostApplications;
    state_->hostApplications.clear();
    int n = 0;
    for (const QString& uid : uids) {
        auto it = state_->accounts.find(uid);
        if (it == state_->accounts.end())
            continue;
        // A new room in the life category, numbered after the last one.
        int last = 2000;
        // Numbered above both 2000 and every existing room: with the seeded rooms the first
        // approval gets "2001" and roomcode "101001", the next "2002", since the room added is
        // counted on the next pass.
        for (const SampleRoom& r : state_->rooms)
            last = std::max(last, r.roomid.toInt());
        SampleRoom room;
        room.roomid = QString::number(last + 1);
        room.roomcode = QString::number(99000 + room.roomid.toInt());
        room.roomtitle = it->fields.value("nickname").toString();
        room.hostNickname = room.roomtitle;
        room.createtime = QStringLiteral("2024-06-01 10:00:00");
        room.picture = QStringLiteral("static/room/1401.jpg");
        room.hostAvatar = QStringLiteral("static/avatar/1.png");
        room.category = SampleRoom::Life;
        room.streamTitle = QStringLiteral("room") + room.roomid;
        room.publishKey = newToken().left(16);
        addRoom(room);
        // The account becomes a host only after its room exists, so hostStatus sees usertype and
        // roomid together.
        it->fields.insert("usertype", "2");
        it->fields.insert("roomid", room.roomid);
        it->fields.insert("roomcode", room.roomcode);
        ++n;
    }
    return n;
}

void SampleData::setHostFieldsInAnswers(bool carried) { state_->hostFieldsInAnswers = carried; }

bool SampleData::hostFieldsInAnswers() const { return state_->hostFieldsInAnswers; }

void SampleData::setApprovesHostsAtOnce(bool approve)
{
    state_->approvesHostsAtOnce = approve;
    // Switching it on also approves any applications already waiting.
    if (approve)
        approveHostApplications();
}

} // namespace standin
