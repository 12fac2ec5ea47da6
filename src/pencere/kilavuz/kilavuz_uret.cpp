// Writes the user manual PDF supplied with the program (run by hand when the
// text changes; the PDF beside this file is its output):
//   QT_QPA_PLATFORM=offscreen ./kilavuz_uret "TESSAL NUVEL Kullanım Kılavuzu.pdf"
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

// Draws the title and one line per entry on a single A4 page. Returns 2 without an output path, 1
// when painting cannot be finished and 0 on success.
int main(int argc, char** argv)
{
    // Fonts and text drawing need the application object, so it comes first.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QPdfWriter w(QString::fromLocal8Bit(argv[1]));
    w.setPageSize(QPageSize(QPageSize::A4));
    // Set before the painter starts, as the coordinates below are dots at this resolution: 240 is
    // 0.8 inch and the line step of 90 is 0.3 inch.
    w.setResolution(300);
    w.setTitle(QStringLiteral("TESSAL NUVEL Kullanım Kılavuzu"));
    w.setCreator(QStringLiteral("TESSAL NUVEL"));
    QPainter p(&w);
    QFont baslik(QStringLiteral("Carlito"), 20, QFont::Bold);
    QFont govde(QStringLiteral("Carlito"), 11);
    baslik.setStyleStrategy(QFont::PreferNoShaping);
    govde.setStyleStrategy(QFont::PreferNoShaping);
    const QStringList satirlar{
        QStringLiteral("Belgeler sıralı bloklardan oluşur; her blok Türkçe ve İngilizce metin taşır."),
        QStringLiteral("Dosya ▸ PDF yaz / Word (docx) yaz: çalışma hâli belgenin klasörüne taslak olarak yazılır."),
        QStringLiteral("Revizyon ▸ Yayımla: denetimden geçen belge numaralı bir revizyon olarak yayımlanır."),
        QStringLiteral("Revizyon ▸ Revizyonlar ve karşılaştırma: yayımlanmış revizyonlar ve farkları."),
        QStringLiteral("Düzen ▸ Bul / Bul ve değiştir: belgede arama ve değiştirme."),
        QStringLiteral("Dosya ▸ Klasördeki belgeler: bir klasördeki belgelerin durumu."),
        QStringLiteral("Yardım ▸ Destek talebi: destek merkezinin talep formu tarayıcıda açılır."),
    };
    p.setFont(baslik);
    p.drawText(QPointF(240, 400), QStringLiteral("TESSAL NUVEL Kullanım Kılavuzu"));
    p.setFont(govde);
    double y = 650;
    for (const QString& s : satirlar) {
        // Text drawn at a point is not wrapped, so each entry has to fit on one line. The seven
        // baselines run from 650 to 1190.
        p.drawText(QPointF(240, y), s);
        y += 90;
    }
    return p.end() ? 0 : 1;
}
