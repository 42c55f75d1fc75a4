/*
 * Builds the school tab's fixed categories and courses once, in the constructor, from two seed
 * tables, and answers lookups by category or course id with linear scans over them. Favourites are
 * a set of course ids per account, changed only through setFavorite. The clip is a byte buffer
 * filled by setClip or loadClip; makeClip only writes a file by running ffmpeg, so a caller makes
 * the file first and then loads it. The path helpers join the class's prefixes with a course id.
 */
#include "standin/SampleCourses.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace standin {

namespace {
struct CategorySeed {
    const char* catid;
    const char* catname;
};
const CategorySeed kCategories[] = {
    {"6", "精彩视频"}, {"7", "数据解读"}, {"8", "实战教学"}, {"9", "基础教学"}, {"10", "名家讲堂"},
};

struct CourseSeed {
    const char* catid;
    const char* title;
    const char* description;
};
// Courses of one category sit together and in the order their category's list shows them; the
// constructor numbers them in this order.
const CourseSeed kCourses[] = {
    {"6", "三分钟看懂K线", "阳线阴线与影线的含义"},
    {"6", "黄金周线复盘", "本周金价走势回顾与展望"},
    {"6", "如何设置止损", "控制回撤的四种方法"},
    {"6", "成交量里的秘密", "量价配合的常见形态"},
    {"6", "均线交易入门", "五日线与二十日线的用法"},
    {"6", "期货保证金算法", "杠杆与风险一次讲清"},
    {"6", "白银的季节性", "十年数据里的规律"},
    {"6", "MACD背离实战", "顶背离与底背离的识别"},
    {"6", "仓位管理三原则", "不把鸡蛋放在一个篮子里"},
    {"6", "早盘集合竞价", "九点十五分之后发生了什么"},
    {"6", "新手常见误区", "追涨杀跌为何总是亏"},
    {"6", "一周市场热点", "板块轮动与资金流向"},
    {"7", "非农数据解读", "美国就业报告对金价的影响"},
    {"7", "CPI与通胀预期", "物价数据怎么看"},
    {"7", "PMI的秘密", "制造业景气度的前瞻意义"},
    {"7", "央行议息会议", "利率决议前后的行情"},
    {"7", "库存数据与原油", "EIA周报速读"},
    {"7", "社融与信贷", "流动性指标入门"},
    {"8", "日内短线实战", "一笔交易的完整复盘"},
    {"8", "突破交易法", "箱体突破的进场与离场"},
    {"8", "趋势跟踪系统", "从规则到回测"},
    {"8", "期货套利案例", "跨期价差的机会"},
    {"9", "什么是股票", "从公司到股东"},
    {"9", "开户与交易规则", "T+1与涨跌停"},
    {"9", "读懂财务报表", "三张表的关系"},
    {"10", "宏观经济漫谈", "周期与资产配置"},
    {"10", "投资心理学", "克服恐惧与贪婪"},
};
} // namespace

SampleCourses::SampleCourses()
{
    for (const CategorySeed& c : kCategories)
        categories_.append(Category{QLatin1String(c.catid), QString::fromUtf8(c.catname)});
    // The seed position drives every derived field: id 5001 + n, sort n + 1, clicks 120 + 37n. For
    // example, the third seed (n = 2) gets nid "5001"+2 = "5003", sort "3" and clickcount "194".
    int n = 0;
    for (const CourseSeed& s : kCourses) {
        Course c;
        c.nid = QString::number(5001 + n);
        c.catid = QLatin1String(s.catid);
        c.title = QString::fromUtf8(s.title);
        c.description = QString::fromUtf8(s.description);
        // One a day, newest first, at varying times of day.
        c.createtime = QStringLiteral("2016-06-%1 %2:%3:00")
                           .arg(28 - n, 2, 10, QLatin1Char('0'))
                           .arg(8 + n % 12, 2, 10, QLatin1Char('0'))
                           .arg((n * 7) % 60, 2, 10, QLatin1Char('0'));
        c.source = QStringLiteral("Veltora学堂");
        c.keywords = c.title;
        c.sort = QString::number(n + 1);
        c.clickcount = QString::number(120 + n * 37);
        courses_.append(c);
        ++n;
    }
}

bool SampleCourses::hasCategory(const QString& catid) const
{
    for (const Category& c : categories_)
        if (c.catid == catid)
            return true;
    return false;
}

QList<SampleCourses::Course> SampleCourses::courses(const QString& catid) const
{
    QList<Course> out;
    for (const Course& c : courses_)
        if (c.catid == catid)
            out.append(c);
    return out;
}

// Points into this object's own list, which nothing changes after construction, so the pointer
// stays usable as long as this SampleCourses exists. Null for an unknown id.
const SampleCourses::Course* SampleCourses::course(const QString& nid) const
{
    for (const Course& c : courses_)
        if (c.nid == nid)
            return &c;
    return nullptr;
}

bool SampleCourses::isFavorite(const QString& account, const QString& nid) const
{
    return favorites_.value(account).contains(nid);
}

// Removing a favourite for an account never seen still creates an empty set for it through
// operator[], which favorites() and isFavorite() read the same as no entry.
void SampleCourses::setFavorite(const QString& account, const QString& nid, bool favorite)
{
    if (favorite)
        favorites_[account].insert(nid);
    else
        favorites_[account].remove(nid);
}

bool SampleCourses::loadClip(const QString& path)
{
    QFile file(path);
    // An unreadable file also throws away any clip set before, so a failed load never leaves a
    // stale clip behind.
    if (!file.open(QIODevice::ReadOnly)) {
        clip_.clear();
        return false;
    }
    clip_ = file.readAll();
    // A file that opens but is empty also reports false.
    return !clip_.isEmpty();
}

bool SampleCourses::makeClip(const QString& path, double seconds)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Without ffmpeg on the search path no file is written and the caller gets false.
    if (ffmpeg.isEmpty())
        return false;
    // A test pattern with a moving counter, key frames every second; VP8 plays
    // in every build of the web engine.
    const QStringList args{
        QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("testsrc=size=320x180:rate=25"),
        QStringLiteral("-t"), QString::number(seconds),
        QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libvpx"),
        QStringLiteral("-b:v"), QStringLiteral("400k"), QStringLiteral("-g"), QStringLiteral("25"),
        QStringLiteral("-deadline"), QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-f"), QStringLiteral("webm"), path};
    // If the process cannot start or runs past 60 seconds, waitForFinished fails; it is killed and
    // waited on so no child outlives the call.
    QProcess process;
    process.start(ffmpeg, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Success needs a normal exit, exit code 0 and the output file present; "-y" lets an existing
    // file at `path` be overwritten.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && QFile::exists(path);
}

// For example nid "5001" gives "static/course/5001.jpg"; pagePath gives
// "index.php/Home/Video/play/nid/5001" and clipPath "static/video/5001.webm".
QString SampleCourses::thumbPath(const QString& nid)
{
    return QStringLiteral("%1/%2.jpg").arg(QLatin1String(kThumbPrefix), nid);
}

QString SampleCourses::pagePath(const QString& nid)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(kPagePrefix), nid);
}

QString SampleCourses::clipPath(const QString& nid)
{
    return QStringLiteral("%1/%2.webm").arg(QLatin1String(kClipPrefix), nid);
}

} // namespace standin
