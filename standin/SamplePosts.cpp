#include "standin/SamplePosts.h"

#include <QDate>

namespace standin {

namespace {
// Each seed gives only title, excerpt and source as UTF-8 literals; the constructor derives every
// other field of a post.
struct PostSeed {
    const char* title;
    const char* excerpt;
    const char* source;
};
const PostSeed kPosts[] = {
    {"美联储议息会议前瞻：加息步伐或将放缓", "市场普遍预期本次会议将维持利率不变，关注点阵图释放的信号。", "维拓财经"},
    {"黄金站稳关键支撑，多头能否延续反弹", "避险情绪升温叠加美元走弱，金价连续三日收涨。", "贵金属周刊"},
    {"原油库存意外下降，油价盘中拉升", "美国商业原油库存降幅超出预期，布伦特原油一度涨逾百分之二。", "能源观察"},
    {"A股三大指数集体收红，成交额重回万亿", "券商板块领涨，北向资金全天净流入。", "维拓财经"},
    {"新手必读：如何看懂K线图", "从开盘价、收盘价到上下影线，一文读懂K线的基本形态。", "投资学堂"},
    {"白银期货震荡整理，短线关注区间突破", "银价在窄幅区间内运行，多空双方等待方向选择。", "贵金属周刊"},
    {"人民币汇率小幅走升，市场情绪趋稳", "在岸人民币对美元汇率收盘上涨，外贸数据好于预期。", "外汇观察"},
    {"铜价创近月新高，需求预期改善", "下游开工率回升，沪铜主力合约刷新阶段高点。", "商品研究"},
    {"理财入门：分散投资的三个原则", "不要把鸡蛋放在一个篮子里，但篮子也不宜太多。", "投资学堂"},
    {"债市收益率回落，资金面保持宽松", "央行开展逆回购操作，短端利率小幅下行。", "固收视点"},
    {"科技股午后走强，半导体板块涨幅居前", "芯片设计与设备公司领涨，板块指数创年内新高。", "维拓财经"},
    {"农产品期货分化，豆粕走弱玉米走强", "天气因素影响下，农产品期货走势出现分化。", "商品研究"},
    {"止损的艺术：控制风险比追求收益更重要", "设定止损位是交易计划中不可或缺的一环。", "投资学堂"},
    {"欧元区通胀数据出炉，欧元短线波动加大", "核心通胀回落，市场对欧洲央行政策预期出现调整。", "外汇观察"},
    {"铁矿石价格回调，钢厂利润有所修复", "港口库存增加，铁矿石期货连续两日下跌。", "商品研究"},
    {"基金定投：时间是普通投资者的朋友", "坚持定投可以摊低成本，关键在于长期坚持。", "投资学堂"},
    {"港股恒指反弹，消费板块表现活跃", "内需改善预期推动消费股走强，恒指收涨逾一个百分点。", "维拓财经"},
    {"天然气价格回落，供应担忧缓解", "欧洲天然气库存充足，期货价格连续走低。", "能源观察"},
    {"黄金ETF持仓连续增加，长期资金持续流入", "全球最大黄金ETF持仓量连续五个交易日增加。", "贵金属周刊"},
    {"读懂成交量：量价关系的四种情形", "放量上涨、缩量回调，成交量是价格的先行指标。", "投资学堂"},
    {"国债期货全线收涨，避险需求升温", "十年期国债期货主力合约创近期新高。", "固收视点"},
    {"橡胶期货大涨，产区天气扰动供应", "主产区降雨偏多影响割胶，沪胶期货涨幅居前。", "商品研究"},
    {"本周财经日历：这些数据值得关注", "非农就业、消费者物价指数与央行议息会议将相继登场。", "维拓财经"},
};

struct ArticleSeed {
    const char* theme;
    const char* body;
};
const ArticleSeed kArticles[] = {
    {"如何注册和登录账号？", "在侧边菜单点击头像即可进入登录页面，使用手机号注册后登录。"},
    {"如何观看直播？", "在首页选择感兴趣的频道，点击直播间即可进入观看。"},
    {"钻石如何充值？", "在我的账户中选择充值金额，完成支付后钻石即时到账。"},
    {"如何成为主播？", "完成实名认证并通过审核后，即可在侧边菜单中开启直播。"},
};
} // namespace

SamplePosts::SamplePosts()
{
    const QDate first(2026, 12, 12);
    int n = 0;
    for (const PostSeed& s : kPosts) {
        SamplePost p;
        p.id = QString::number(5001 + n);
        p.title = QString::fromUtf8(s.title);
        p.excerpt = QString::fromUtf8(s.excerpt);
        p.source = QString::fromUtf8(s.source);
        // The date steps back one day every three posts: n 0 to 2 share the first date, n 3 (id
        // 5004) is one day earlier, n 6 two days earlier.
        p.date = first.addDays(-n / 3).toString(QStringLiteral("yyyy-MM-dd"));
        // The picture path follows the id, as in static/post/5001.jpg; its ".jpg" ending means
        // SamplePictures would encode it as JPEG.
        p.picture = QStringLiteral("static/post/%1.jpg").arg(p.id);
        // The body repeats the excerpt, then a line naming the source, then a fixed closing line.
        p.paragraphs = {p.excerpt,
                        QStringLiteral("本文由%1整理，仅供学习参考，不构成任何投资建议。").arg(p.source),
                        QStringLiteral("市场有风险，投资需谨慎。")};
        posts_.append(p);
        ++n;
    }
    n = 0;
    for (const ArticleSeed& s : kArticles) {
        // An article has a single paragraph, its seed body.
        articles_.append(SampleArticle{QString::number(301 + n), QString::fromUtf8(s.theme),
                                       {QString::fromUtf8(s.body)}});
        ++n;
    }
}

std::optional<SamplePost> SamplePosts::post(const QString& id) const
{
    // A linear scan; ids are unique by construction, so the first match is the only one.
    for (const SamplePost& p : posts_) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

std::optional<SampleArticle> SamplePosts::article(const QString& id) const
{
    for (const SampleArticle& a : articles_) {
        if (a.id == id)
            return a;
    }
    return std::nullopt;
}

} // namespace standin
