// A raw PDF written by the toolkit's writer with our formats: valid, its text
// extracts exactly (no shaped ligatures), its font embedded.
#include <QtTest>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <poppler-qt6.h>

#include "pdf/pdf.h"

using namespace nv::pdf;

// Draws one short line of text into a temporary A4 PDF through QTextDocument and QPdfWriter, then
// has qpdf and Poppler read the result back. The checks after the drawing block need the finished
// file on disk, and the temporary folder takes it away when the test ends.
class PdfHamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ham_pdf()
    {
        QTemporaryDir klasor;
        QVERIFY(klasor.isValid());
        const QString yol = klasor.filePath(QStringLiteral("ham.pdf"));
        const QString metin = QString::fromUtf8("fi ti Ğğİış Çalıştırma");
        {
            // The inner scope ends the painter first and the writer last, so the PDF is complete
            // before qpdf opens it.
            QPdfWriter w(yol);
            w.setResolution(RES);
            w.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
            w.setPageSize(QPageSize(QPageSize::A4));
            w.setPageMargins(QMarginsF(0, 0, 0, 0));
            QTextDocument d;
            // Set before any text goes in, so the layout measures fonts at the writer's resolution
            // and not the screen's.
            d.documentLayout()->setPaintDevice(&w);
            d.setDocumentMargin(0);
            d.setDefaultFont(yazi());
            QTextCursor c(&d);
            c.setBlockFormat(_bf());
            c.insertText(metin, _cf(12));
            d.setPageSize(QSizeF(ICERIK_W, ICERIK_H));
            QPainter p(&w);
            // The writer's own margins are zero, so this shift alone makes the left and top
            // margins.
            p.translate(SOL, UST);
            d.drawContents(&p);
        }
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
        QVERIFY(q.waitForFinished());
        QCOMPARE(q.exitCode(), 0);
        QVERIFY2(!q.readAllStandardError().contains("WARNING"), "qpdf warnings");

        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
        QVERIFY(pd);
        QCOMPARE(pd->numPages(), 1);
        std::unique_ptr<Poppler::Page> sayfa = pd->page(0);
        QCOMPARE(sayfa->text(QRectF()).trimmed(), metin);
        const QList<Poppler::FontInfo> fontlar = pd->fonts();
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!fontlar.isEmpty());
        for (const Poppler::FontInfo& f : fontlar)
            QVERIFY2(f.isEmbedded(), qPrintable(f.name()));

        const QString qdf = klasor.filePath(QStringLiteral("qdf.pdf"));
        // QDF form leaves streams uncompressed and objects outside object streams, so the key can
        // be found by a plain byte search.
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), yol, qdf}), 0);
        QFile f(qdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("/FontFile2"));
    }
};

QTEST_MAIN(PdfHamTest)
#include "test_pdf_ham.moc"
