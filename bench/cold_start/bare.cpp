// The reference for the cold-start benchmark: a phone-sized Qt Widgets
// window that, once it has painted, saves a picture of itself to the path in
// argv[1] (the way the application does with VELTORA_SCREENSHOT) and exits.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    explicit Window(QString path) : path_(std::move(path)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("bare"));
        if (painted_)
            return;
        painted_ = true;
        QTimer::singleShot(0, this, [this] {
            if (!path_.isEmpty())
                grab().save(path_, "PNG");
            QCoreApplication::quit();
        });
    }

private:
    QString path_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window w(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    w.resize(375, 667);
    w.show();
    return app.exec();
}
