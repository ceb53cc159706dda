// The peer of the start-up benchmark: a plain Qt program that opens the same text (a UTF-8 file)
// into a QTextDocument and shows its first page in a window of the handset's size; it writes
// "painted" to standard output once that page is painted, then ends at once.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

#include <cstdio>

namespace {
class PageView : public QWidget {
public:
    explicit PageView(const QString& path)
    {
        resize(480, 800);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_text.setPlainText(QString::fromUtf8(file.readAll()));
        QFont font;
        font.setPointSizeF(10);
        m_text.setDefaultFont(font);
        m_text.setTextWidth(450);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        m_text.drawContents(&painter, QRectF(0, 0, width(), height()));
        painter.end();
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        ::_exit(0);
    }

private:
    QTextDocument m_text;
};
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    PageView view(QString::fromLocal8Bit(argv[1]));
    view.show();
    return app.exec();
}
