// The reference for the cold-start benchmark: a phone-sized Qt Widgets
// window that writes "painted" on its standard output once it has painted
// for the first time (as the application does with VELTORA_FIRST_PAINT)
// and exits; with --stay it stays open (the memory benchmark's reference).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Window : public QWidget {
public:
    explicit Window(bool stay) : stay_(stay) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("bare"));
        if (painted_)
            return;
        painted_ = true;
        // Once this paint is done.
        QTimer::singleShot(0, this, [this] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            if (!stay_)
                QCoreApplication::quit();
        });
    }

private:
    bool stay_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window w(argc > 1 && QByteArray(argv[1]) == "--stay");
    w.resize(375, 667);
    w.show();
    return app.exec();
}
